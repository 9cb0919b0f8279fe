# One folder is one target. Includes are written from the top of the tree ("common/text/utf.h"), but the top is on
# nobody's include path: a target sees the folders it depends on and no other, so a wrong include fails the build.

set(VARNOQUE_PRECOMPILED_HEADERS
    <algorithm> <array> <atomic> <charconv> <chrono> <functional> <map> <memory> <mutex> <optional> <span> <string>
    <string_view> <unordered_map> <variant> <vector>
    <QDateTime> <QDir> <QFileInfo> <QHash> <QObject> <QStringList> <QTextStream> <QVariant> <QWidget>)

# A target that only compiles `headers`, for other targets to reuse.
function(varnoque_precompiled_headers target)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "HEADERS;DEPENDS")
    file(CONFIGURE OUTPUT "${target}.cpp" CONTENT "")
    add_library(${target} OBJECT "${CMAKE_CURRENT_BINARY_DIR}/${target}.cpp")
    target_link_libraries(${target} PUBLIC ${arg_DEPENDS})
    target_precompile_headers(${target} PRIVATE ${arg_HEADERS})
endfunction()

varnoque_precompiled_headers(qt_headers HEADERS ${VARNOQUE_PRECOMPILED_HEADERS} DEPENDS Qt6::Widgets)

function(varnoque_use_qt target)
    target_link_libraries(${target} PUBLIC Qt6::Widgets)
    target_precompile_headers(${target} REUSE_FROM qt_headers)
endfunction()

# The sources, headers and forms that lie directly in the given folders.
function(varnoque_sources result)
    set(patterns "")
    foreach(folder IN LISTS ARGN)
        list(APPEND patterns ${folder}/*.cpp ${folder}/*.h ${folder}/*.ui)
    endforeach()
    file(GLOB sources CONFIGURE_DEPENDS ${patterns})
    set(${result} ${sources} PARENT_SCOPE)
endfunction()

# Lets `target` and its dependants include `folder` by its path from the top of the tree.
function(varnoque_expose target folder)
    get_filename_component(absolute "${folder}" ABSOLUTE)
    file(RELATIVE_PATH path "${PROJECT_SOURCE_DIR}" "${absolute}")
    set(root "${PROJECT_BINARY_DIR}/include/${target}")
    get_filename_component(parent "${root}/${path}" DIRECTORY)
    file(MAKE_DIRECTORY "${parent}")
    file(CREATE_LINK "${absolute}" "${root}/${path}" SYMBOLIC)
    target_include_directories(${target} PUBLIC "${root}")
endfunction()

# varnoque_folder(<target> <folder> [WIDGETS] [WITH <subfolder>...] DEPENDS <target>...)
# A static library of everything in the folder. WIDGETS runs moc and uic over it.
function(varnoque_folder target folder)
    cmake_parse_arguments(PARSE_ARGV 2 arg "WIDGETS" "" "WITH;DEPENDS")
    varnoque_sources(sources ${folder} ${arg_WITH})
    add_library(${target} STATIC ${sources})
    set_target_properties(${target} PROPERTIES AUTOMOC ${arg_WIDGETS} AUTOUIC ${arg_WIDGETS})
    target_link_libraries(${target} PUBLIC ${arg_DEPENDS})
    varnoque_expose(${target} ${folder})
    varnoque_use_qt(${target})
endfunction()
