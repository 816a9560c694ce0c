# Precompiled headers for the heavy, stable third-party headers: the standard library,
# the JSON library, Boost.Multiprecision, Qt and GoogleTest. Each kind of target (the
# core libraries, the interface library, the core tests, the interface tests) has one,
# compiled once by a host target and reused by the others of its kind; a precompiled
# header only serves a compile with the same flags that defines every macro its host
# defined (GCC refuses it otherwise, and -Winvalid-pch makes that an error in the
# test build). The project's own headers stay out: they change
# too often. -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON builds without them, which also
# shows an include that a source forgot.

set(ZARN_PCH_STD
  <algorithm> <array> <cmath> <cstddef> <cstdint> <filesystem> <functional> <limits> <map>
  <memory> <optional> <set> <string> <string_view> <unordered_map> <utility> <variant>
  <vector>)

# The core: most sources read or write JSON values; a few work with big integers.
set(ZARN_PCH_CORE ${ZARN_PCH_STD} <nlohmann/json.hpp> <boost/multiprecision/cpp_int.hpp>)
set(ZARN_PCH_CORE_TESTS ${ZARN_PCH_CORE} <gtest/gtest.h>)

# The interface: the widget classes most of its sources use.
set(ZARN_PCH_GUI_CLASSES
  <QApplication> <QCheckBox> <QColor> <QComboBox> <QEvent> <QFont> <QFrame> <QGridLayout>
  <QHBoxLayout> <QKeyEvent> <QLabel> <QLineEdit> <QList> <QPainter> <QPalette>
  <QPlainTextEdit> <QPointer> <QPushButton> <QRadioButton> <QScrollArea> <QScrollBar>
  <QString> <QStringList> <QTimer> <QVBoxLayout> <QWidget>)
set(ZARN_PCH_GUI ${ZARN_PCH_STD} <nlohmann/json_fwd.hpp> ${ZARN_PCH_GUI_CLASSES})
set(ZARN_PCH_GUI_TESTS ${ZARN_PCH_STD} <nlohmann/json.hpp> ${ZARN_PCH_GUI_CLASSES} <QTest>
  <QAccessible>)

# Gives HOST the headers and lets every other named target reuse what HOST compiled.
function(zarn_precompile host headers)
  target_precompile_headers(${host} PRIVATE ${headers})
  foreach(target ${ARGN})
    if(TARGET ${target})
      target_precompile_headers(${target} REUSE_FROM ${host})
    endif()
  endforeach()
endfunction()
