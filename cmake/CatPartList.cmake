# Writes the CAD library's name list from the article catalogue: every article a part of the
# library, under its number and under its number's base (before the first "-"), as the CAD
# output looks parts up. Run as a script: -DCATALOGUE=<csv> -DOUT=<list>.
file(STRINGS "${CATALOGUE}" _lines)
set(_names "")
foreach(_line IN LISTS _lines)
    string(REGEX MATCH "^[^;]+" _nr "${_line}")
    if(NOT _nr OR _nr STREQUAL "ArtNr")
        continue()
    endif()
    string(STRIP "${_nr}" _nr)
    string(TOUPPER "${_nr}" _nr)
    # Continuation lines of a description hold no article.
    if(NOT _nr MATCHES "^[A-Z0-9][A-Z0-9_-]*$")
        continue()
    endif()
    string(REGEX REPLACE "-.*$" "" _base "${_nr}")
    list(APPEND _names "${_nr}.CATPart" "${_base}.CATPart")
endforeach()
list(REMOVE_DUPLICATES _names)
list(SORT _names)
list(JOIN _names "\n" _text)
file(WRITE "${OUT}.tmp" "${_text}\n")
file(RENAME "${OUT}.tmp" "${OUT}")
