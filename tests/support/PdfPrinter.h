#pragma once
// The program's printer turned into a PDF file of a known page for one
// test, and the text of that file read back by poppler's pdftotext. The
// printer's old settings come back when the test ends; views are told of
// both changes as of any printer change.
#include "platform/qt/Printer.h"

#include <QPageLayout>
#include <QPrinter>
#include <QString>

#include <cstdio>
#include <memory>
#include <string>

namespace velanu::test {

class TPdfPrinter {
public:
    TPdfPrinter(const std::string& File, QPageSize::PageSizeId Page, int Dpi)
        : format_(Printer().outputFormat()), file_(Printer().outputFileName()),
          layout_(Printer().pageLayout()), dpi_(Printer().resolution())
    {
        QPrinter& p = Printer();
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(QString::fromStdString(File));
        p.setResolution(Dpi);
        p.setPageSize(QPageSize(Page));
        p.setPageMargins(QMarginsF(0, 0, 0, 0));
        PrinterChanged();
    }
    ~TPdfPrinter()
    {
        QPrinter& p = Printer();
        p.setOutputFormat(format_);
        p.setOutputFileName(file_);
        p.setResolution(dpi_);
        p.setPageLayout(layout_);
        PrinterChanged();
    }
    TPdfPrinter(const TPdfPrinter&) = delete;
    TPdfPrinter& operator=(const TPdfPrinter&) = delete;

private:
    QPrinter::OutputFormat format_;
    QString file_;
    QPageLayout layout_;
    int dpi_;
};

// The text of a PDF file as UTF-8, pages ending in a form feed; empty when
// pdftotext cannot be run.
inline std::string PdfText(const std::string& File)
{
    const std::string command = "pdftotext -enc UTF-8 '" + File + "' -";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::string out;
    if (!pipe)
        return out;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe.get())) > 0)
        out.append(buffer, n);
    return out;
}

} // namespace velanu::test
