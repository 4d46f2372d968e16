// The checks of one side of a partition definition (see qor_partition_check.h).
#include "qor_partition_check.h"

#include <stdarg.h>
#include <stdio.h>
#include <string.h>

#include "adm_text.h"
#include "otl_query.h"
#include "qor_area.h"
#include "qor_member_walk.h"
#include "qorapin_partition.h"

namespace qorpartmsg {
// (definitions)
// 相手のデータベース %s を使用できません: 
const char kPartnerUnusable[] = "\x91\x8a\x8e\xe8\x82\xcc\x83\x66\x81[\x83^\x83x\x81[\x83X %s \x82\xf0\x8eg\x97p\x82\xc5\x82\xab\x82\xdc\x82\xb9\x82\xf1: ";
// サーバーがありません
const char kNoServer[] = "\x83T\x81[\x83o\x81[\x82\xaa\x82\xa0\x82\xe8\x82\xdc\x82\xb9\x82\xf1";
// データベースがありません
const char kNoDatabase[] = "\x83\x66\x81[\x83^\x83x\x81[\x83X\x82\xaa\x82\xa0\x82\xe8\x82\xdc\x82\xb9\x82\xf1";
// ログインのユーザー名がありません
const char kNoLogin[] = "\x83\x8d\x83O\x83\x43\x83\x93\x82\xcc\x83\x86\x81[\x83U\x81[\x96\xbc\x82\xaa\x82\xa0\x82\xe8\x82\xdc\x82\xb9\x82\xf1";
// ユーザー名またはパスワードが違います
const char kBadLogin[] = "\x83\x86\x81[\x83U\x81[\x96\xbc\x82\xdc\x82\xbd\x82\xcd\x83p\x83X\x83\x8f\x81[\x83h\x82\xaa\x88\xe1\x82\xa2\x82\xdc\x82\xb7";
// このユーザーはログインできません
const char kRefusedLogin[] = "\x82\xb1\x82\xcc\x83\x86\x81[\x83U\x81[\x82\xcd\x83\x8d\x83O\x83\x43\x83\x93\x82\xc5\x82\xab\x82\xdc\x82\xb9\x82\xf1";
// ユーザーに読み取りのアクセス権がありません
const char kNoAccess[] = "\x83\x86\x81[\x83U\x81[\x82\xc9\x93\xc7\x82\xdd\x8e\xe6\x82\xe8\x82\xcc\x83\x41\x83N\x83Z\x83X\x8c\xa0\x82\xaa\x82\xa0\x82\xe8\x82\xdc\x82\xb9\x82\xf1";
// サーバーのストアを読み取れません
const char kStore[] = "\x83T\x81[\x83o\x81[\x82\xcc\x83X\x83g\x83\x41\x82\xf0\x93\xc7\x82\xdd\x8e\xe6\x82\xea\x82\xdc\x82\xb9\x82\xf1";
// 2 つの定義ファイルが一致しません: 
const char kFilesDisagree[] = "2 \x82\xc2\x82\xcc\x92\xe8\x8b`\x83t\x83@\x83\x43\x83\x8b\x82\xaa\x88\xea\x92v\x82\xb5\x82\xdc\x82\xb9\x82\xf1: ";
// このデータベースのファイルにパーティションがありません
const char kMissingHere[] = "\x82\xb1\x82\xcc\x83\x66\x81[\x83^\x83x\x81[\x83X\x82\xcc\x83t\x83@\x83\x43\x83\x8b\x82\xc9\x83p\x81[\x83\x65\x83\x42\x83V\x83\x87\x83\x93\x82\xaa\x82\xa0\x82\xe8\x82\xdc\x82\xb9\x82\xf1";
// 相手のファイルにパーティションがありません
const char kMissingThere[] = "\x91\x8a\x8e\xe8\x82\xcc\x83t\x83@\x83\x43\x83\x8b\x82\xc9\x83p\x81[\x83\x65\x83\x42\x83V\x83\x87\x83\x93\x82\xaa\x82\xa0\x82\xe8\x82\xdc\x82\xb9\x82\xf1";
// 相手のファイルは別のデータベースのものです
const char kOtherOwner[] = "\x91\x8a\x8e\xe8\x82\xcc\x83t\x83@\x83\x43\x83\x8b\x82\xcd\x95\xca\x82\xcc\x83\x66\x81[\x83^\x83x\x81[\x83X\x82\xcc\x82\xe0\x82\xcc\x82\xc5\x82\xb7";
// 領域の数が違います
const char kAreaCount[] = "\x97\xcc\x88\xe6\x82\xcc\x90\x94\x82\xaa\x88\xe1\x82\xa2\x82\xdc\x82\xb7";
// メンバー マッピングの数が違います
const char kMapCount[] = "\x83\x81\x83\x93\x83o\x81[ \x83}\x83\x62\x83s\x83\x93\x83O\x82\xcc\x90\x94\x82\xaa\x88\xe1\x82\xa2\x82\xdc\x82\xb7";
// メンバー マッピング %u が違います
const char kMapDiffers[] = "\x83\x81\x83\x93\x83o\x81[ \x83}\x83\x62\x83s\x83\x93\x83O %u \x82\xaa\x88\xe1\x82\xa2\x82\xdc\x82\xb7";
// アウトラインの方向が違います
const char kOutlineRoles[] = "\x83\x41\x83\x45\x83g\x83\x89\x83\x43\x83\x93\x82\xcc\x95\xfb\x8c\xfc\x82\xaa\x88\xe1\x82\xa2\x82\xdc\x82\xb7";
// マッピング %u: メンバー %s がアウトラインにありません
const char kMappingMissing[] = "\x83}\x83\x62\x83s\x83\x93\x83O %u: \x83\x81\x83\x93\x83o\x81[ %s \x82\xaa\x83\x41\x83\x45\x83g\x83\x89\x83\x43\x83\x93\x82\xc9\x82\xa0\x82\xe8\x82\xdc\x82\xb9\x82\xf1";
// 領域 %u を解釈できません: 
const char kAreaBad[] = "\x97\xcc\x88\xe6 %u \x82\xf0\x89\xf0\x8e\xdf\x82\xc5\x82\xab\x82\xdc\x82\xb9\x82\xf1: ";
// 領域 %u と領域 %u のセルが重なっています
const char kOverlap[] = "\x97\xcc\x88\xe6 %u \x82\xc6\x97\xcc\x88\xe6 %u \x82\xcc\x83Z\x83\x8b\x82\xaa\x8f\x64\x82\xc8\x82\xc1\x82\xc4\x82\xa2\x82\xdc\x82\xb7";
// 領域 %u のセル数がソース (%.0f) とターゲット (%.0f) で違います
const char kCells[] = "\x97\xcc\x88\xe6 %u \x82\xcc\x83Z\x83\x8b\x90\x94\x82\xaa\x83\x5c\x81[\x83X (%.0f) \x82\xc6\x83^\x81[\x83Q\x83\x62\x83g (%.0f) \x82\xc5\x88\xe1\x82\xa2\x82\xdc\x82\xb7";
}  // namespace qorpartmsg

using namespace qorpartmsg;

namespace {

const size_t kTextMax = 255;   // the record's text field less its NUL
const size_t kNameMax = 60;

std::string fitted(const std::string &text, size_t limit) {
  if (text.size() <= limit) return text;
  return text.substr(0, admTextFit(text.data(), text.size(), limit - 3)) + "...";
}

// The name of this side in a mapping: the source name where this side is the source.
const char *mappedName(const MemberMapBlock &maps, uint32_t k, uint16_t role) {
  char **names = role == QOR_PARTITION_ROLE_SOURCE ? maps.sourceNames : maps.targetNames;
  return names ? names[k] : nullptr;
}

bool sameText(const char *a, const char *b) { return strcmp(a ? a : "", b ? b : "") == 0; }

void compareRecords(const QorPartCheckInput &in, std::vector<QorPartFinding> &out) {
  const PartitionDefRecord &m = *in.mine, &t = *in.theirs;
  if (m.shape.areaCount != t.shape.areaCount)
    out.push_back(qorPartFinding(QOR_PARTITION_CHECK_FILES, 0, 0, "%s%s (%u, %u)", kFilesDisagree, kAreaCount,
                                 (unsigned)m.shape.areaCount, (unsigned)t.shape.areaCount));
  if (m.memberMaps.count != t.memberMaps.count) {
    out.push_back(qorPartFinding(QOR_PARTITION_CHECK_FILES, 0, 0, "%s%s (%u, %u)", kFilesDisagree, kMapCount,
                                 (unsigned)m.memberMaps.count, (unsigned)t.memberMaps.count));
  } else {
    for (uint32_t k = 0; k < m.memberMaps.count; ++k) {
      bool same = sameText(mappedName(m.memberMaps, k, 1), mappedName(t.memberMaps, k, 1)) &&
                  sameText(mappedName(m.memberMaps, k, 2), mappedName(t.memberMaps, k, 2));
      if (same) continue;
      std::string what = qorPartFinding(0, 0, 0, kMapDiffers, (unsigned)(k + 1)).text;
      out.push_back(qorPartFinding(QOR_PARTITION_CHECK_FILES, k + 1, 0, "%s%s", kFilesDisagree, what.c_str()));
      break;  // one is enough: the files are out of step from here on
    }
  }
  if (m.outlineRole == t.outlineRole)
    out.push_back(qorPartFinding(QOR_PARTITION_CHECK_FILES, 0, 0, "%s%s", kFilesDisagree, kOutlineRoles));
}

void checkMappings(const QorPartCheckInput &in, std::vector<QorPartFinding> &out) {
  const MemberMapBlock &maps = in.mine->memberMaps;
  const OtlOutline &o = in.myOutline->outline();
  for (uint32_t k = 0; k < maps.count; ++k) {
    const char *name = mappedName(maps, k, in.role);
    if (!name || !*name) continue;  // a void side maps to nothing
    if (o.find(name) >= 0) continue;
    out.push_back(qorPartFinding(QOR_PARTITION_CHECK_MAPPING, k + 1, 0, kMappingMissing, (unsigned)(k + 1),
                                 qorPartName(name).c_str()));
  }
}

}  // namespace

std::string qorPartName(const char *name) { return fitted(name ? name : "", kNameMax); }

QorPartFinding qorPartFinding(uint16_t category, uint32_t row, uint32_t secondRow, const char *format, ...) {
  QorPartFinding f;
  f.category = category;
  f.row = row;
  f.secondRow = secondRow;
  char buf[1024];
  va_list args;
  va_start(args, format);
  int n = vsnprintf(buf, sizeof buf, format, args);
  va_end(args);
  std::string text = n < 0 ? std::string() : std::string(buf, (size_t)n < sizeof buf ? (size_t)n : sizeof buf - 1);
  f.text = fitted(text, kTextMax);
  return f;
}

void qorPartCheck(const QorPartCheckInput &in, std::vector<QorPartFinding> &out) {
  if (!in.mine || !in.myOutline) return;
  if (in.theirs) compareRecords(in, out);
  checkMappings(in, out);

  const PartitionShape &mine = in.mine->shape;
  std::vector<QorArea> areas(mine.areaCount);
  std::vector<bool> good(mine.areaCount, false);
  for (uint16_t i = 0; i < mine.areaCount; ++i) {
    const char *text = mine.areas ? mine.areas[i] : nullptr;
    QorMemberSetError error;
    if (qorParseArea(*in.myOutline, text ? text : "", text ? strlen(text) : 0, areas[i], error)) {
      good[i] = true;
      continue;
    }
    out.push_back(qorPartFinding(QOR_PARTITION_CHECK_AREA, i + 1u, 0, kAreaBad, (unsigned)(i + 1)));
    out.back().text = fitted(out.back().text + error.message(), kTextMax);
  }

  for (uint16_t i = 0; i < mine.areaCount; ++i) {
    if (!good[i]) continue;
    for (uint16_t j = i + 1; j < mine.areaCount; ++j)
      if (good[j] && qorAreasOverlap(areas[i], areas[j]))
        out.push_back(qorPartFinding(QOR_PARTITION_CHECK_OVERLAP, i + 1u, j + 1u, kOverlap, (unsigned)(i + 1),
                                     (unsigned)(j + 1)));
  }

  // Cell counts against the partner's areas, where both sides read.
  if (!in.theirs || !in.theirOutline || in.theirs->shape.areaCount != mine.areaCount) return;
  const PartitionShape &theirs = in.theirs->shape;
  for (uint16_t i = 0; i < mine.areaCount; ++i) {
    if (!good[i]) continue;
    const char *text = theirs.areas ? theirs.areas[i] : nullptr;
    QorArea other;
    QorMemberSetError error;
    if (!qorParseArea(*in.theirOutline, text ? text : "", text ? strlen(text) : 0, other, error)) continue;
    if (other.cells == areas[i].cells) continue;
    double source = in.role == QOR_PARTITION_ROLE_SOURCE ? areas[i].cells : other.cells;
    double target = in.role == QOR_PARTITION_ROLE_SOURCE ? other.cells : areas[i].cells;
    out.push_back(qorPartFinding(QOR_PARTITION_CHECK_CELLS, i + 1u, 0, kCells, (unsigned)(i + 1), source, target));
  }
}
