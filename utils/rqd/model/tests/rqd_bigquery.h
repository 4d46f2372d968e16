// A query of about 5 MB for the query-file benchmarks: ten dimensions of 500 rules, each
// rule with a member filter holding another, and 1000 restrictions; about 16,000 records.
#ifndef RQD_BIGQUERY_H
#define RQD_BIGQUERY_H

#include <string>

#include "rqd_queryrecords.h"

inline RqdFileQuery rqdBigQuery() {
  RqdFileQuery q;
  q.server = "ALPHA";
  q.application = "Retail";
  q.database = "Brews";
  for (int d = 0; d < 10; ++d) {
    RqdFileDimension dim;
    dim.name = "Dimension " + std::to_string(d);
    dim.location = d < 4 ? 115 : d < 8 ? 116 : 117;
    dim.type = 2;
    for (int r = 0; r < 500; ++r) {
      RqdFileRule rule;
      rule.name = "Member " + std::to_string(d) + "-" + std::to_string(r);
      rule.relation = 2;
      RqdFileSubset outer{3, "", 0, 1, "Pattern" + std::to_string(r) + "*", {}};
      outer.children.push_back({1, "", 0, 0, "Gen" + std::to_string(r % 7), {}});
      rule.subsets.push_back(outer);
      dim.rules.push_back(rule);
    }
    q.dimensions.push_back(dim);
  }
  for (int i = 0; i < 1000; ++i)
    q.restrictions.push_back({"Column " + std::to_string(i % 20), 1 + static_cast<uint32_t>(i % 20), 1, static_cast<uint32_t>(1 + i % 6), 0,
                              std::to_string(i * 10), static_cast<uint32_t>(i % 2)});
  q.sortDimension = "Dimension 0";
  q.sortItems.push_back({2, 1, "Column 0"});
  return q;
}

#endif
