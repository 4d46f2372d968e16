# The security layer's Windows part in qor_server_win: the console's form of the access load
# and store, the security dialogs' state record and their shared list and outline operations.
# The lists and the load and store themselves are portable (admin/admin/admcore_security.cmake).
target_sources(qor_server_win PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/sec_access_win.cpp ${CMAKE_CURRENT_LIST_DIR}/sec_state.cpp
  # The users and groups dialog with its rename dialog, the user and group editor, membership.
  ${CMAKE_CURRENT_LIST_DIR}/sec_usergroup.cpp ${CMAKE_CURRENT_LIST_DIR}/sec_edituser.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sec_membership.cpp)
# The security menu's commands with their access checks, and the inactive users dialog.
target_sources(qor_server_win PRIVATE ${CMAKE_CURRENT_LIST_DIR}/sec_commands.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sec_inactive.cpp)
target_link_libraries(qor_server_win PUBLIC qor_outline)

# Load and store against a seeded server in the running console, as a supervisor, an
# administrator and a plain user; the outline fetch and its temporary file.
qor_add_gtest(test_security_win SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/test_security_win.cpp
  LIBS qor_console_harness qor_outline_testgen WIN32_ONLY)
add_dependencies(test_security_win test_console_res tollrick morvath quillane qorapin)

# The users and groups dialogs, the editor and membership driven in the running console as a
# supervisor, an administrator and a plain user, with failures injected at each apply step.
qor_add_gtest(test_sec_users_win SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/test_sec_users_win.cpp
  LIBS qor_console_harness WIN32_ONLY)
add_dependencies(test_sec_users_win test_console_res tollrick morvath quillane qorapin)

# The users and groups dialog with 10,000 users and 1,000 groups, and the membership of a
# group of 5,000 members (scripts/bench.sh).
qor_add_benchmark(bench_sec_users SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/bench_sec_users.cpp LIBS brolland_core)
add_dependencies(bench_sec_users quillane qorapin)

# The access dialogs: one principal's application and database access (from the editor), and
# every principal's access to one application or database.
target_sources(qor_server_win PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/sec_access_levels.cpp ${CMAKE_CURRENT_LIST_DIR}/sec_userappaccess.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sec_userdbaccess.cpp ${CMAKE_CURRENT_LIST_DIR}/sec_appaccess.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sec_dbaccess.cpp)

# The access dialogs driven in the running console against a seeded server: both routes read
# back, Cancel at each level, the rules that keep untouched entries, refused stores, no extras.
qor_add_gtest(test_sec_access_win SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/test_sec_access_win.cpp
  LIBS qor_console_harness WIN32_ONLY)
add_dependencies(test_sec_access_win test_console_res tollrick morvath quillane qorapin)

# The database access dialog opened and saved for 10,000 principals on one database
# (scripts/bench.sh).
qor_add_benchmark(bench_sec_access_dlgs SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/bench_sec_access_dlgs.cpp
  LIBS brolland_core)
add_dependencies(bench_sec_access_dlgs quillane)

# The security menu driven in the running console against a seeded server as a supervisor,
# an administrator and a plain user; the inactive users dialog with a refused store.
qor_add_gtest(test_sec_commands_win SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/test_sec_commands_win.cpp
  LIBS qor_console_harness WIN32_ONLY)
add_dependencies(test_sec_commands_win test_console_res tollrick morvath quillane qorapin)
