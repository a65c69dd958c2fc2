#include "platform/qt/Printer.h"

#include <QCoreApplication>
#include <QPrinter>

namespace velanu {

namespace {
QPrinter* ThePrinter = nullptr;
TPrinterNotice* TheNotice = nullptr;
} // namespace

QPrinter& Printer()
{
    if (!ThePrinter) {
        ThePrinter = new QPrinter(QPrinter::HighResolution);
        // The views' print margins are measured from the edge of what the
        // printer can print, as they were on the printer's device context.
        ThePrinter->setPageMargins(QMarginsF(0, 0, 0, 0));
        // Freed with the application, while the printing system is still there.
        qAddPostRoutine([] {
            delete ThePrinter;
            ThePrinter = nullptr;
        });
    }
    return *ThePrinter;
}

TPrinterNotice& TPrinterNotice::Instance()
{
    if (!TheNotice) {
        TheNotice = new TPrinterNotice;
        qAddPostRoutine([] {
            delete TheNotice;
            TheNotice = nullptr;
        });
    }
    return *TheNotice;
}

void PrinterChanged() { emit TPrinterNotice::Instance().Changed(); }

} // namespace velanu
