find_package(Qt6 6.4 REQUIRED COMPONENTS Core Gui Widgets Svg Test)
find_package(Threads REQUIRED)
find_package(ZLIB REQUIRED)

find_package(PkgConfig REQUIRED)
pkg_check_modules(minizip REQUIRED IMPORTED_TARGET minizip)
pkg_check_modules(snappy REQUIRED IMPORTED_TARGET snappy)
pkg_check_modules(freexl REQUIRED IMPORTED_TARGET freexl)
pkg_check_modules(libarchive REQUIRED IMPORTED_TARGET libarchive)

# Debian's ReadStat comes with neither a CMake package nor a pkg-config file.
find_library(READSTAT_LIBRARY readstat REQUIRED)
add_library(ReadStat UNKNOWN IMPORTED)
set_target_properties(ReadStat PROPERTIES IMPORTED_LOCATION "${READSTAT_LIBRARY}")
