#include "shell/Application.h"
#include "shell/MDIFrame.h"
#include "shell/PInstall.h"
#include "platform/qt/QtPrompter.h"

int main(int argc, char** argv)
{
    velanu::TApplication app(argc, argv);
    // Questions asked during start-up come before the frame is shown, so
    // they are parented to whichever window is active.
    velanu::QtPrompter prompts;
    velanu::PrompterScope scope(prompts);
    velanu::TFrameForm::SetInstallWizard(velanu::RunInstallWizard);
    auto* frame = new velanu::TFrameForm;
    prompts.setParentWidget(frame);
    QObject::connect(frame, &velanu::TFrameForm::Closed, &app, &QApplication::quit);
    frame->show();
    const int code = app.exec();
    delete frame;
    return code;
}
