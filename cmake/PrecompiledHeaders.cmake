# Precompiled headers: the standard library, Qt and gtest are parsed once per
# build instead of once per source. Four donors (headless or widgets, tests
# or not); every static library and program reuses the one of its kind, so
# the flags the donors are built with are the project's own flags.
# Shared libraries and modules keep their own flags (hidden visibility) and
# compile without one.

set(quibex_pch_core
  <algorithm> <array> <atomic> <chrono> <cstdint> <cstring> <functional>
  <map> <memory> <mutex> <optional> <string> <thread> <utility> <vector>
  <QByteArray> <QCoreApplication> <QDateTime> <QDir> <QElapsedTimer> <QFile>
  <QFileInfo> <QHash> <QList> <QMap> <QMutex> <QObject> <QProcess>
  <QRegularExpression> <QString> <QStringList> <QTemporaryDir> <QTextStream>
  <QThread> <QTimer> <QVariant>)
set(quibex_pch_gui
  <QApplication> <QColor> <QDialog> <QFont> <QImage> <QLabel> <QLineEdit>
  <QPainter> <QPushButton> <QWidget>)
set(quibex_pch_test <gmock/gmock.h> <gtest/gtest.h>)

file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/pch_donor.cpp CONTENT "")

function(quibex_add_pch_donor name)
  cmake_parse_arguments(D "" "" "HEADERS;LIBS" ${ARGN})
  add_library(${name} OBJECT ${CMAKE_BINARY_DIR}/pch_donor.cpp)
  set_target_properties(${name} PROPERTIES AUTOMOC OFF)
  target_link_libraries(${name} PRIVATE ${D_LIBS})
  target_precompile_headers(${name} PRIVATE ${D_HEADERS})
endfunction()

# True when target reaches Qt6::Widgets (or gtest) through its links.
function(quibex_links_to target wanted out)
  set(seen "")
  set(todo ${target})
  set(found FALSE)
  while(todo)
    list(POP_FRONT todo t)
    if(t IN_LIST seen OR NOT TARGET ${t})
      continue()
    endif()
    list(APPEND seen ${t})
    get_target_property(aliased ${t} ALIASED_TARGET)
    if(aliased)
      list(APPEND todo ${aliased})
    endif()
    if(t STREQUAL wanted OR aliased STREQUAL wanted)
      set(found TRUE)
      break()
    endif()
    get_target_property(type ${t} TYPE)
    set(links "")
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(own ${t} LINK_LIBRARIES)
      if(own)
        list(APPEND links ${own})
      endif()
    endif()
    get_target_property(iface ${t} INTERFACE_LINK_LIBRARIES)
    if(iface)
      list(APPEND links ${iface})
    endif()
    foreach(l ${links})
      # $<LINK_ONLY:x> still brings x's headers' users along; other
      # generator expressions are not followed.
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" l "${l}")
      if(NOT l MATCHES "^\\$<")
        list(APPEND todo ${l})
      endif()
    endforeach()
  endwhile()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

function(quibex_targets_in dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    quibex_targets_in(${sub} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

function(quibex_precompile_headers)
  quibex_add_pch_donor(quibex_pch_core
    HEADERS ${quibex_pch_core} LIBS Qt6::Core)
  quibex_add_pch_donor(quibex_pch_gui
    HEADERS ${quibex_pch_core} ${quibex_pch_gui} LIBS Qt6::Widgets)
  quibex_add_pch_donor(quibex_pch_coretest
    HEADERS ${quibex_pch_core} ${quibex_pch_test} LIBS Qt6::Core GTest::gtest GTest::gmock)
  quibex_add_pch_donor(quibex_pch_guitest
    HEADERS ${quibex_pch_core} ${quibex_pch_gui} ${quibex_pch_test} LIBS Qt6::Widgets GTest::gtest GTest::gmock)

  quibex_targets_in(${PROJECT_SOURCE_DIR} targets)
  foreach(t ${targets})
    get_target_property(type ${t} TYPE)
    if(NOT type MATCHES "^(STATIC_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$" OR t MATCHES "^quibex_pch_")
      continue()
    endif()
    quibex_links_to(${t} Qt6::Widgets gui)
    quibex_links_to(${t} GTest::gtest test)
    set(donor quibex_pch_core)
    if(gui AND test)
      set(donor quibex_pch_guitest)
    elseif(gui)
      set(donor quibex_pch_gui)
    elseif(test)
      set(donor quibex_pch_coretest)
    endif()
    set_target_properties(${t} PROPERTIES PRECOMPILE_HEADERS_REUSE_FROM ${donor})
  endforeach()
endfunction()
