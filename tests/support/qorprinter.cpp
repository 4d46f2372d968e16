// qorprinter FILE: installs the file printer in the prefix of the scripted console sessions
// and makes it the default, its jobs going to FILE (a Windows path; a named pipe there holds
// a print at its end until the scene reads it). qorprinter /remove takes it away again, so
// later sessions see the prefix without a printer. Exit code 0 on success.
#include <windows.h>
#include <winspool.h>

#include <cstdio>
#include <cstring>

#include "file_printer.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: qorprinter FILE | /remove\n");
    return 2;
  }
  if (std::strcmp(argv[1], "/remove") != 0) return qortest::UseFilePrinter(argv[1]) ? 0 : 1;
  HANDLE printer = nullptr;
  PRINTER_DEFAULTSA access = {nullptr, nullptr, PRINTER_ALL_ACCESS};
  if (!OpenPrinterA(const_cast<char*>(qortest::kFilePrinterName), &printer, &access)) return 0;
  const BOOL removed = DeletePrinter(printer);
  ClosePrinter(printer);
  return removed ? 0 : 1;
}
