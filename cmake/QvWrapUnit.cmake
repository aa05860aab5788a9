# qv_wrapper_unit(<out-var> <unit> <table> LIBS <n>... [WRAPS <table>...]): generates the
# wrapper unit <unit> (<unit>.gen.h and <unit>.gen.inc in generated/ocd) from its wrapper table
# over the bridge tables of the libraries <n>; the bridge core's tables and the WRAPS tables of
# other units name the classes it refers to.
# <out-var> receives the two generated files.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
function(qv_wrapper_unit out_var unit table)
    cmake_parse_arguments(PARSE_ARGV 3 W "" "" "LIBS;WRAPS")
    set(out "${CMAKE_BINARY_DIR}/generated/ocd")
    set(tables "${CMAKE_SOURCE_DIR}/bridge/tables")
    set(gen "${CMAKE_SOURCE_DIR}/bridge/gen/wrapgen.py")
    set(kernel "${CMAKE_SOURCE_DIR}/OpenCascade/kernel")
    set(core "${kernel}/ocd.TCollection.wrap.tsv" "${kernel}/ocd.Standard.wrap.tsv"
        "${kernel}/ocd.collections.wrap.tsv" "${kernel}/ocd.gp.wrap.tsv")
    list(REMOVE_ITEM W_WRAPS "${table}")
    set(deps ${core} ${W_WRAPS} "${table}" "${gen}" "${CMAKE_SOURCE_DIR}/bridge/gen/bridgetable.py")
    foreach(n IN LISTS W_LIBS)
        list(APPEND deps "${tables}/GeoBridge${n}.tsv")
    endforeach()
    add_custom_command(
        OUTPUT "${out}/${unit}.gen.h" "${out}/${unit}.gen.inc"
        COMMAND Python3::Interpreter "${gen}" generate --bridge-dir "${tables}" --unit ${unit}
                --wraps ${core} ${W_WRAPS} "${table}" --out "${out}"
        DEPENDS ${deps}
        COMMENT "Generating the wrapper unit ${unit}"
        VERBATIM)
    set(${out_var} "${out}/${unit}.gen.h" "${out}/${unit}.gen.inc" PARENT_SCOPE)
endfunction()
