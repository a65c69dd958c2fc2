#pragma once
// The program's printer: one QPrinter for the whole run, as the class
// library's global printer object was. The editor's views take their print
// metrics (page, resolution, line height) and the printer's character
// widths from it.
//
// Whoever changes its settings (another printer, paper or resolution) calls
// PrinterChanged(); every view then measures again, as it did on the
// system's settings-changed message.
//
// Without an installed printer Qt's printer writes PDF, so the metrics are
// always those of a real page (the locale's paper at 1200 dpi).
#include <QObject>

class QPrinter;

namespace velanu {

QPrinter& Printer();

class TPrinterNotice : public QObject {
    Q_OBJECT
public:
    static TPrinterNotice& Instance();
signals:
    void Changed();
};

void PrinterChanged();

} // namespace velanu
