// The frame's place under a real window manager: there the outer corner (the
// place stored in VELANU.INI) and the inner one differ by the title bar, which
// the offscreen platform cannot show.
#include "ShellFixture.h"

#include "platform/IniFile.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <chrono>
#include <thread>

namespace velanu::test {
namespace {

// An X server of its own with openbox managing it.
class TManagedDisplay {
public:
    // Each failed step returns early with ready_ still false; only the last line can set it.
    TManagedDisplay()
    {
        // With -displayfd 1 the server picks a free display number itself and writes it to
        // standard output, so it cannot collide with a display already in use.
        xvfb_.start("Xvfb", {"-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"});
        if (!xvfb_.waitForStarted(10000)) return;
        // Waits up to 100 times 100 ms, about 10 seconds, for a whole line, so the number is not
        // read half-written. A line of "99" gives the display name ":99".
        for (int i = 0; i < 100 && !xvfb_.canReadLine(); ++i) xvfb_.waitForReadyRead(100);
        const QString number = QString::fromLatin1(xvfb_.readLine()).trimmed();
        if (number.isEmpty()) return;
        display_ = ":" + number;
        // openbox runs its start-up command once it manages the screen.
        const QString ready = dir_.filePath("ready");
        // DISPLAY is set for the child process only; the test's own environment is left as it was.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", display_);
        wm_.setProcessEnvironment(env);
        wm_.start("openbox", {"--startup", "touch '" + ready + "'"});
        // The file made by the start-up command is the signal, polled 200 times at 50 ms, again
        // about 10 seconds.
        for (int i = 0; i < 200 && !QFileInfo::exists(ready); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ready_ = QFileInfo::exists(ready);
    }
    ~TManagedDisplay()
    {
        // The window manager goes first, while its server is still there. A process that ignores
        // terminate() for 5 seconds is killed, and the last wait collects it.
        for (QProcess* p : {&wm_, &xvfb_}) {
            p->terminate();
            if (!p->waitForFinished(5000)) p->kill();
            p->waitForFinished(1000);
        }
    }
    bool ready() const { return ready_; }
    const QString& name() const { return display_; }

private:
    QTemporaryDir dir_;
    QProcess xvfb_, wm_;
    QString display_;
    bool ready_ = false;
};

using FramePlaceTest = ShellTest;

// A start that took the inner corner for the outer one would move the frame at every run: with a
// title bar of 20 pixels, OFFSETY would go 40, 60, 80.
TEST_F(FramePlaceTest, EachStartPutsTheFrameWhereTheLastExitStoredIt)
{
    TManagedDisplay display;
    ASSERT_TRUE(display.ready()) << "Xvfb and openbox are installed by tools/velanu.sh";
    // The frame runs in a program of its own because the platform is chosen once per process, and
    // this one needs xcb.
    const std::string probe =
        QCoreApplication::applicationDirPath().toStdString() + "/probe/frame_place_probe";
    struct Case { const char* what; std::string ini; };
    const Case cases[] = {
        // The first-run wizard (cancelled) comes up before the frame is shown.
        {"wizard", "[Sitevane]\r\nOFFSETY=40\r\nOFFSETX=30\r\nHeight=300\r\nWidth=700\r\n"},
        {"project", "[Sitevane]\r\nProjectCount=1\r\nCurrentProject=1\r\nOFFSETY=40\r\nOFFSETX=30\r\n"
                    "Height=300\r\nWidth=700\r\n[Project1]\r\nName=Site\r\nRoot=" + home_ + "\r\n"},
    };
    for (const Case& k : cases) {
        // Written once per case and not per run, so the second and third starts read what the exit
        // before them stored.
        put("VELANU.INI", k.ini);
        for (int run = 0; run < 3; ++run) {
            QProcess program;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert("DISPLAY", display.name());
            env.insert("QT_QPA_PLATFORM", "xcb");
            env.insert("VELANU_HOME", QString::fromStdString(home_));
            program.setProcessEnvironment(env);
            program.start(QString::fromStdString(probe), {});
            ASSERT_TRUE(program.waitForFinished(30000)) << k.what;
            ASSERT_EQ(program.exitCode(), 0) << k.what << ": the window manager framed no window";
            const QString out = QString::fromLatin1(program.readAllStandardOutput()).trimmed();
            // The probe's line gives x before y, while the INI text lists OFFSETY first: 30 is
            // OFFSETX and 40 is OFFSETY.
            EXPECT_EQ(out.toStdString(), "frame 30 40") << k.what << ", start " << run + 1;
            IniFile ini(file("VELANU.INI"));
            EXPECT_EQ(ini.ReadInteger("Sitevane", "OFFSETY", 0), 40) << k.what << ", exit " << run + 1;
            EXPECT_EQ(ini.ReadInteger("Sitevane", "OFFSETX", 0), 30) << k.what << ", exit " << run + 1;
            EXPECT_EQ(ini.ReadInteger("Sitevane", "Height", 0), 300) << k.what;
            EXPECT_EQ(ini.ReadInteger("Sitevane", "Width", 0), 700) << k.what;
        }
    }
}

} // namespace
} // namespace velanu::test
