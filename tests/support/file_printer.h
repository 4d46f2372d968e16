// A printer of the test's Wine prefix whose jobs land in a file: the PostScript driver Wine
// ships, with the generic printer description built into Wine's spooler, on a port that the
// spooler maps to a Unix file. Tests print to it for real and count the pages written.
#ifndef QOR_FILE_PRINTER_H
#define QOR_FILE_PRINTER_H

#include <string>

namespace qortest {

extern const char kFilePrinterName[];

// Installs the printer once per prefix, makes it the default and sends its next jobs to
// windowsPath (a file name of this process, "C:\\..." or "Z:\\..."); false when Wine's spooler
// or PostScript driver is missing.
bool UseFilePrinter(const std::string& windowsPath);

// The pages of a PostScript file the printer wrote (its "%%Page:" comments); -1 without file.
int CountPrintedPages(const std::string& windowsPath);

}  // namespace qortest

#endif
