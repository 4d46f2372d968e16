// The client library's own message texts, in English and in Japanese (code page 932): one
// table, the language chosen by the console's code page. Portable; the library's calls and
// the table's tests use it.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace qor {

enum class Msg : int {
  FirstPassword,
  WrongLogin,
  Inactive,
  SessionEnded,
  ServerBusy,
  StoreUnreadable,
  ServerUncreatable,
  Unreachable,
  NoServer,
  NoApplication,
  NoDatabase,
  NoUser,
  NoDatabaseGiven,
  NoActive,
  ApplicationExists,
  DatabaseExists,
  ObjectExists,
  ApplicationUncreatable,
  DatabaseUncreatable,
  NoOutline,
  MayNotCreateApplications,
  NoAccessToApplication,
  NoReadAccess,
  NoAccess,
  MayNotChange,
  LacksAccess,
  MayNotRunCalc,
  MayNotUseLog,
  MayNotGrantUnheld,
  LastSupervisor,
  ObjectLocked,
  ObjectFileMissing,
  PlaceLocked,
  ObjectMissing,
  CalcScriptMissing,
  DimensionMissing,
  ObjectNotStored,
  ObjectNotDeleted,
  ObjectNotRenamed,
  CopyOutlineNotStored,
  OutlineUnreadable,
  OutlineDamaged,
  OutlineNotStored,
  OutlineNotMade,
  OutlineNotRenamed,
  OutlinesNotStored,
  CopyNotMade,
  LocksNotStored,
  AccessNotStored,
  OutOfMemory,
  ListTooLong,
  TooManyObjects,
  UnknownObjectTypeNumber,
  UnknownObjectType,
  UnknownDatabaseType,
  OperationRunning,
  OperationFailed,
  NothingToCancel,
  NoReport,
  NeedsServerContext,
  NameEmpty,
  NameTooLong,
  NameBadCharacterIn,
  NameBadCharacter,
  NameBlankEnd,
  NameDevice,
  NameNotInFolder,
  ServerNameDotEnd,
  ObjectNameReserved,
  PasswordEmpty,
  PasswordTooLong,
  PlaceNotDeleted,
  PlaceNotRenamed,
  PlaceNotCopied,
  PlaceExists,
  MayNotUnload,
  NotLoaded,
  CellsUnreadable,
  CellsRefused,
  CellsNotStored,
  RestructuredNotStored,
  NoCalculation,
  CalcNotRun,
  UnknownRestructureOption,
  NotSupervisor,
  NoRecord,
  IdleCheckTooLong,
  SettingsNotStored,
  NoExternalAuthority,
  UnknownLoginOption,
  NoList,
  PartitionKeyUnreadable,
  PartitionPasswordNotSealed,
  PartitionRecordInconsistent,
  DefFileNeedsOwner,
  OwnerNameTooLong,
  FileNotWritten,
  DefFileNeedsName,
  FileUnreadable,
  NotPartitionFile,
  DefFileNotOpen,
  NoDefinitionContext,
  PartitionFileDamaged,
  PartitionsOnServersOnly,
  NoDatabaseActive,
  NoPartitionObject,
  PartitionsNotActivated,
  PartitionListNeedsQuery,
  UnknownPartitionListKind,
  NoPlacesForActive,
  ProtocolLength,
  ConnectionTooLong,
  AuthenticationControlCharacters,
  GroupNoAuthentication,
  UnknownAuthenticationKind,
  MayNotChangeAuthentication,
  OnlySupervisorChangesSupervisorAuthentication,
  OnlySupervisorChangesAuthentication,
  ClientFileInStore,
  PartnerLoginsClosed,
  MayNotEndSession,
  FilteredCopy,
  OnlySupervisorDeletesGroup,
  ChangedWhileRunning,
  Count
};

struct MessageEntry {
  Msg id;
  const char *name;
  const char *english;   // %1 to %9 stand for the arguments
  const char *japanese;  // code page 932
};

// The whole table, in the order of the ids. A text matching several forms is read by the one
// with the most literal text (the more particular).
const MessageEntry *messageEntries(size_t *count);
// Words that come into messages as arguments (kinds of names, reasons a file is refused), in
// both languages.
struct MessageWord {
  const char *english;
  const char *japanese;
};
const MessageWord *messageWords(size_t *count);

// The message in the language asked for, %1 to %9 replaced by the arguments.
std::string messageText(Msg id, const std::vector<std::string> &args, bool japanese);
// A text the library composed in English, in Japanese when asked and an entry's English form
// matches it (arguments that are words of the table are given in Japanese too); otherwise
// the text as it is.
std::string localizeMessage(const std::string &english, bool japanese);
// Japanese under the console's code page 932.
bool consoleIsJapanese();

}  // namespace qor
