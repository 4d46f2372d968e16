# The member property sheet's association, combination-alias and UDA pages.
target_sources(brolland_core PRIVATE
  ${CMAKE_SOURCE_DIR}/admin/outline/out_attrpages.cpp)
