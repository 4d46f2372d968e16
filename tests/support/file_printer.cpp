// The file printer of the tests: Wine's PostScript driver on a port that Wine's spooler maps
// (HKCU\Software\Wine\Printing\Spooler) to a Unix file.
#include "file_printer.h"

#include <windows.h>
#include <winspool.h>

#include <fstream>
#include <sstream>

namespace qortest {

// One name serves for the driver, the printer and the default printer, and installed() looks for
// it too. A changed name makes the next run install a new printer.
const char kFilePrinterName[] = "Qorvane File Printer";

namespace {
// Used both as the printer's port and as the name of the registry value that holds the target
// file. The spooler finds the file by the port's name, so the two have to be equal.
const char kPort[] = "QORFILE:";

// Writes the generic printer description that Wine's spooler carries as a resource.
BOOL CALLBACK writeDescription(HMODULE module, LPCSTR type, LPSTR name, LONG_PTR path) {
  HRSRC found = FindResourceA(module, name, type);
  HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
  // TRUE lets the enumeration go on to the next resource; FALSE below ends it after the first
  // description written.
  if (!loaded) return TRUE;
  std::ofstream out(reinterpret_cast<const char*>(path), std::ios::binary);
  out.write(static_cast<const char*>(LockResource(loaded)), SizeofResource(module, found));
  return FALSE;
}

bool installed() {
  HANDLE printer = nullptr;
  if (!OpenPrinterA(const_cast<char*>(kFilePrinterName), &printer, nullptr)) return false;
  ClosePrinter(printer);
  return true;
}

bool install() {
  char description[MAX_PATH];
  GetTempPathA(MAX_PATH, description);
  // GetTempPathA returns a path that ends in a backslash, so the file name can be appended
  // directly.
  lstrcatA(description, "qorfileprinter.ppd");
  HMODULE spooler = LoadLibraryA("winspool.drv");
  if (!spooler) return false;
  // The call also returns FALSE when the callback stops it after a successful write. That is why
  // the file is looked for instead.
  EnumResourceNamesA(spooler, "PPDFILE", writeDescription, reinterpret_cast<LONG_PTR>(description));
  if (GetFileAttributesA(description) == INVALID_FILE_ATTRIBUTES) return false;
  DRIVER_INFO_3A driver = {};
  driver.cVersion = 3;
  driver.pName = const_cast<char*>(kFilePrinterName);
  driver.pDriverPath = const_cast<char*>("wineps.drv");
  driver.pDataFile = description;
  driver.pConfigFile = const_cast<char*>("wineps.drv");
  driver.pDefaultDataType = const_cast<char*>("RAW");
  // The level 3 has to match DRIVER_INFO_3A, just as the 2 for AddPrinterA below has to match
  // PRINTER_INFO_2A. The driver comes first because the printer refers to it by name.
  if (!AddPrinterDriverExA(nullptr, 3, reinterpret_cast<BYTE*>(&driver), APD_COPY_NEW_FILES | APD_COPY_FROM_DIRECTORY))
    return false;
  PRINTER_INFO_2A info = {};
  info.pPrinterName = const_cast<char*>(kFilePrinterName);
  info.pPortName = const_cast<char*>(kPort);
  info.pDriverName = const_cast<char*>(kFilePrinterName);
  info.pPrintProcessor = const_cast<char*>("WinPrint");
  info.pDatatype = const_cast<char*>("RAW");
  info.Attributes = PRINTER_ATTRIBUTE_LOCAL;
  HANDLE printer = AddPrinterA(nullptr, 2, reinterpret_cast<BYTE*>(&info));
  if (!printer) return false;
  ClosePrinter(printer);
  return true;
}

// The Unix name of a file of this process (Wine's own mapping of drive letters).
std::string unixName(const std::string& windowsPath) {
  typedef char*(CDECL * ToUnixFn)(const WCHAR*);
  auto toUnix = reinterpret_cast<ToUnixFn>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
  // The function is an addition of Wine's kernel32. Elsewhere the lookup gives null, and the empty
  // result makes UseFilePrinter return false.
  if (!toUnix) return std::string();
  WCHAR wide[MAX_PATH];
  MultiByteToWideChar(CP_ACP, 0, windowsPath.c_str(), -1, wide, MAX_PATH);
  char* name = toUnix(wide);
  if (!name) return std::string();
  std::string out(name);
  // Wine allocates the name on the process heap and leaves it to the caller to free, so it is
  // copied first.
  HeapFree(GetProcessHeap(), 0, name);
  return out;
}
}  // namespace

// Installs the printer only if it cannot be opened yet, but maps the port anew on each call, so
// one printer can serve several target files in turn.
bool UseFilePrinter(const std::string& windowsPath) {
  if (!installed() && !install()) return false;
  std::string target = unixName(windowsPath);
  if (target.empty()) return false;
  HKEY key = nullptr;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Wine\\Printing\\Spooler", 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                      &key, nullptr) != ERROR_SUCCESS)
    return false;
  // The size of a REG_SZ value includes the terminating null, hence the 1 added.
  LONG set = RegSetValueExA(key, kPort, 0, REG_SZ, reinterpret_cast<const BYTE*>(target.c_str()),
                            static_cast<DWORD>(target.size() + 1));
  RegCloseKey(key);
  return set == ERROR_SUCCESS && SetDefaultPrinterA(kFilePrinterName);
}

// Returns -1 if the file cannot be opened and 0 if it has no page comment, so a caller can tell a
// missing file from an empty print.
int CountPrintedPages(const std::string& windowsPath) {
  std::ifstream in(windowsPath, std::ios::binary);
  if (!in) return -1;
  std::stringstream text;
  text << in.rdbuf();
  const std::string all = text.str();
  int pages = 0;
  // The colon keeps the total in "%%Pages: 3" from being counted: a file with that line and three
  // "%%Page:" lines gives 3.
  for (size_t at = all.find("%%Page:"); at != std::string::npos; at = all.find("%%Page:", at + 1)) ++pages;
  return pages;
}

}  // namespace qortest
