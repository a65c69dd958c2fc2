// Starts the frame as the program does (wizard and prompts included, each
// dialog cancelled as it comes up), waits until the window manager has
// framed and placed it, prints "frame <x> <y>" and closes it, which writes
// VELANU.INI. Exit code 0 once the frame has closed, 2 when it never got a
// frame from the window manager.
#include "shell/Application.h"
#include "shell/MDIFrame.h"
#include "shell/PInstall.h"
#include "platform/qt/QtPrompter.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv)
{
    velanu::TApplication app(argc, argv);
    velanu::QtPrompter prompts;
    velanu::PrompterScope scope(prompts);
    velanu::TFrameForm::SetInstallWizard(velanu::RunInstallWizard);
    QTimer cancel;
    QObject::connect(&cancel, &QTimer::timeout, [] {
        if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) d->reject();
    });
    cancel.start(50);

    auto* frame = new velanu::TFrameForm;
    prompts.setParentWidget(frame);
    frame->show();
    int code = 0;
    QElapsedTimer waited;
    waited.start();
    QTimer poll;
    QPoint last(-100000, -100000);
    int steady = 0;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        const bool framed = frame->frameGeometry() != frame->geometry();
        // Framed, and the place has not changed for a while.
        steady = framed && frame->pos() == last ? steady + 1 : 0;
        last = frame->pos();
        if (steady < 5 && waited.elapsed() < 10000) return;
        if (!framed) code = 2;
        std::printf("frame %d %d\n", frame->pos().x(), frame->pos().y());
        std::fflush(stdout);
        poll.stop();
        frame->close();
        app.quit();
    });
    poll.start(100);
    app.exec();
    delete frame;
    return code;
}
