// Older query fixtures shared by the reader's tests, the fixture writer and the benchmark.
#ifndef OLDER_FIXTURES_H
#define OLDER_FIXTURES_H

#include <string>
#include <vector>

#include "rqd_olderquery.h"

namespace olderfix {

inline RqdOlderFilterEntry E(uint32_t kind, const char* text, uint16_t role, uint32_t value = 0, uint8_t negation = 0) {
  RqdOlderFilterEntry e;
  e.kind = kind;
  e.text = text;
  e.role = role;
  e.value = value;
  e.negation = negation;
  return e;
}

// A query of every part: three dimensions, a ranking, restrictions of the three kinds, two
// sort items and member filter groups.
inline RqdOlderFile Fixture(uint32_t version) {
  RqdOlderFile f;
  f.version = version;
  f.versionRecord = version != 0;
  f.server = "localhost";
  f.application = "Retail";
  f.database = "Brews";
  f.sortDimension = "Market";
  RqdOlderDimension year{"Year", 3, true, "Long Names", true, {}, true};
  year.groups = {{E(4, "Qtr1", 1, 1)}, {E(7, "Q-T-D", 1), E(8, "May", 3)}};
  RqdOlderDimension market{"Market", 2, false, "Default", false, {}, true};
  market.groups = {{E(4, "Kyushu", 1, 4), E(6, "Major", 3), E(2, "Area", 3, 0, 1), E(5, "N*", 4)}};
  RqdOlderDimension scenario{"Scenario", 1, false, "", false, {}, true};
  f.dimensions = {year, market, scenario};
  f.ranking = true;
  f.topOn = 1;
  f.topCount = 10;
  f.rankColumn = 1;
  f.restrictionsPresent = true;
  f.restrictions = {{1.9, 0, "-12.5", 1, 0}, {2, 1, "", 3, 4}, {3, 2, "", 1, 5}};
  f.sortPresent = true;
  f.sortItems = {{1, 0}, {2, 7}};
  return f;
}

// The fixture over the composer's fixture database (Finance Plan): Year's columns at the
// children of Qtr1 (Jan, Feb and Mar) under the alias table "Long".
inline RqdOlderFile Host(uint32_t version) {
  RqdOlderFile f = Fixture(version);
  f.dimensions[0].groups = {{E(4, "Qtr1", 1, 1)}};
  f.dimensions[0].aliasTable = "Long";
  return f;
}

// 1000 restrictions and 10^4 member filter entries in 100 groups over ten dimensions.
inline RqdOlderFile Large() {
  RqdOlderFile f;
  f.server = "localhost";
  f.application = "Retail";
  f.database = "Brews";
  f.sortDimension = "D0";
  for (int d = 0; d < 10; ++d) {
    RqdOlderDimension dim;
    dim.name = "D" + std::to_string(d);
    dim.location = static_cast<uint16_t>(1 + d % 3);
    for (int g = 0; g < 10; ++g) {
      std::vector<RqdOlderFilterEntry> group;
      RqdOlderFilterEntry rule;
      rule.kind = 4;
      rule.value = 1 + g % 4;
      rule.text = "Member " + std::to_string(g);
      group.push_back(rule);
      for (int e = 1; e < 100; ++e) {
        RqdOlderFilterEntry filter;
        filter.kind = 6;
        filter.text = "UDA " + std::to_string(e);
        filter.role = static_cast<uint16_t>(e % 8 == 0 ? 3 : 4);
        group.push_back(filter);
      }
      dim.groups.push_back(group);
    }
    f.dimensions.push_back(dim);
  }
  f.restrictionsPresent = true;
  for (int r = 0; r < 1000; ++r) {
    RqdOlderRestriction x;
    x.column = 1 + r % 50;
    x.kind = static_cast<uint16_t>(r % 3);
    x.value = std::to_string(r * 10);
    x.second = 1 + (r + 1) % 50;
    x.op = static_cast<uint16_t>(r % 6);
    f.restrictions.push_back(x);
  }
  return f;
}

}  // namespace olderfix

#endif
