// The checks of one side of a partition definition against its partner's record: the two
// records agree, this side's member mappings and areas read over its outline, its areas do
// not overlap, and each area covers as many cells as on the other side. Findings carry the
// categories of QorPartitionValidateDefinition (qorapin_partition.h) and Japanese texts.
// Portable: records and outlines in, findings out; the partner's reachability and log-in are
// the server's part.
#ifndef QOR_PARTITION_CHECK_H
#define QOR_PARTITION_CHECK_H

#include <stdint.h>

#include <string>
#include <vector>

#include "qorapin.h"

class QorOutlineWalk;

struct QorPartFinding {
  uint16_t category = 0;
  uint32_t row = 0, secondRow = 0;
  std::string text;  // code page 932, at most 255 bytes, never cut inside a character
};

struct QorPartCheckInput {
  const PartitionDefRecord *mine = nullptr;    // this side's record, from its own file
  const PartitionDefRecord *theirs = nullptr;  // the partner's record of the partition (null: missing)
  uint16_t role = 0;                           // this side's data role: 1 source, 2 target
  const QorOutlineWalk *myOutline = nullptr;   // this database's outline
  const QorOutlineWalk *theirOutline = nullptr;  // the partner's, null when it cannot be read
};

// Appends the findings of categories 2 to 6 (see qorapin_partition.h).
void qorPartCheck(const QorPartCheckInput &in, std::vector<QorPartFinding> &out);

// Texts of the findings (printf formats), shared with the server's own checks.
namespace qorpartmsg {
// 相手のデータベース %s を使用できません: 
extern const char kPartnerUnusable[];
// サーバーがありません
extern const char kNoServer[];
// データベースがありません
extern const char kNoDatabase[];
// ログインのユーザー名がありません
extern const char kNoLogin[];
// ユーザー名またはパスワードが違います
extern const char kBadLogin[];
// このユーザーはログインできません
extern const char kRefusedLogin[];
// ユーザーに読み取りのアクセス権がありません
extern const char kNoAccess[];
// サーバーのストアを読み取れません
extern const char kStore[];
// 2 つの定義ファイルが一致しません: 
extern const char kFilesDisagree[];
// このデータベースのファイルにパーティションがありません
extern const char kMissingHere[];
// 相手のファイルにパーティションがありません
extern const char kMissingThere[];
// 相手のファイルは別のデータベースのものです
extern const char kOtherOwner[];
// 領域の数が違います
extern const char kAreaCount[];
// メンバー マッピングの数が違います
extern const char kMapCount[];
// メンバー マッピング %u が違います
extern const char kMapDiffers[];
// アウトラインの方向が違います
extern const char kOutlineRoles[];
// マッピング %u: メンバー %s がアウトラインにありません
extern const char kMappingMissing[];
// 領域 %u を解釈できません: 
extern const char kAreaBad[];
// 領域 %u と領域 %u のセルが重なっています
extern const char kOverlap[];
// 領域 %u のセル数がソース (%.0f) とターゲット (%.0f) で違います
extern const char kCells[];
}  // namespace qorpartmsg

// A finding whose text is printf-formatted and fitted to the record's 255 bytes; names passed
// in should first go through qorPartName.
QorPartFinding qorPartFinding(uint16_t category, uint32_t row, uint32_t secondRow, const char *format, ...);
// A name for a finding's text: at most 60 bytes, and one cut short ends in "...".
std::string qorPartName(const char *name);

#endif
