# The ISO 639-2 language table of the video player, made at configure time from Debian's
# iso-codes ("iso_639-2.json") into the build directory: one line per language with its ISO 639-1
# code, its terminology and bibliographic ISO 639-2 codes and its English name, each a C++ string
# literal (empty where the language has no such code).

set(ORV_ISO_639_2_JSON "/usr/share/iso-codes/json/iso_639-2.json" CACHE FILEPATH
    "The ISO 639-2 table of Debian's iso-codes package")

# Escapes a JSON string's text for a C++ string literal.
function(orv_cxx_literal text out)
    string(REPLACE "\\" "\\\\" text "${text}")
    string(REPLACE "\"" "\\\"" text "${text}")
    set(${out} "\"${text}\"" PARENT_SCOPE)
endfunction()

# Writes the table to the file; it is rewritten only when its lines change.
function(orv_generate_language_table output)
    if(NOT EXISTS "${ORV_ISO_639_2_JSON}")
        message(FATAL_ERROR "The ISO 639-2 table '${ORV_ISO_639_2_JSON}' is missing: install "
            "Debian's iso-codes package.")
    endif()
    file(READ "${ORV_ISO_639_2_JSON}" json)
    string(JSON languages GET "${json}" "639-2")
    string(JSON count LENGTH "${languages}")
    math(EXPR last "${count} - 1")
    set(lines "")
    foreach(index RANGE ${last})
        # Each entry is taken out once; its fields are then read from the small object.
        string(JSON entry GET "${languages}" ${index})
        set(fields "")
        foreach(key alpha_2 alpha_3 bibliographic name)
            string(JSON value ERROR_VARIABLE missing GET "${entry}" ${key})
            if(missing)
                set(value "")
            endif()
            orv_cxx_literal("${value}" literal)
            list(APPEND fields "${literal}")
        endforeach()
        list(JOIN fields ", " joined)
        string(APPEND lines "    {${joined}},\n")
    endforeach()
    file(CONFIGURE OUTPUT "${output}" CONTENT
        "// Made at configure time from ${ORV_ISO_639_2_JSON}; do not edit.\n@lines@" @ONLY)
endfunction()
