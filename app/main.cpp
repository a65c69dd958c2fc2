#include "shell/Application.h"
#include "shell/MDIFrame.h"

int main(int argc, char** argv)
{
    velanu::TApplication app(argc, argv);
    auto* frame = new velanu::TFrameForm;
    QObject::connect(frame, &velanu::TFrameForm::Closed, &app, &QApplication::quit);
    frame->show();
    const int code = app.exec();
    delete frame;
    return code;
}
