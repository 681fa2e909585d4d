# Quillet's texts in German, French and Spanish, and the plural forms of the English ones:
# translations/quillet_<language>.ts. `cmake --build --preset dev --target update_translations`
# brings them up to date with the sources (lupdate); the build compiles them (lrelease) into
# catalogues that the program carries as resources under :/i18n. The unit lane's
# translations_complete fails on a text without a finished translation.
find_package(Qt6 REQUIRED COMPONENTS LinguistTools)

set(QUILLET_TRANSLATED_LANGUAGES de fr es)
set(QUILLET_TS_FILES ${PROJECT_SOURCE_DIR}/translations/quillet_en.ts)
foreach(language IN LISTS QUILLET_TRANSLATED_LANGUAGES)
  list(APPEND QUILLET_TS_FILES ${PROJECT_SOURCE_DIR}/translations/quillet_${language}.ts)
endforeach()

# The options of every lupdate run, here and in the completeness check.
set(QUILLET_LUPDATE_OPTIONS -locations none -no-obsolete -silent)

function(quillet_add_translations target)
  set(translated ${QUILLET_TS_FILES})
  list(REMOVE_AT translated 0)
  add_custom_target(update_translations
    COMMAND Qt6::lupdate ${QUILLET_LUPDATE_OPTIONS} ${PROJECT_SOURCE_DIR}/src -ts ${translated}
    # English needs only the plural forms of its own texts.
    COMMAND Qt6::lupdate ${QUILLET_LUPDATE_OPTIONS} -pluralonly ${PROJECT_SOURCE_DIR}/src
            -ts ${PROJECT_SOURCE_DIR}/translations/quillet_en.ts
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    COMMENT "Updating the translation catalogues from the sources"
    VERBATIM)
  qt_add_lrelease(${target} TS_FILES ${QUILLET_TS_FILES} QM_FILES_OUTPUT_VARIABLE qm_files
                  OPTIONS -silent)
  qt_add_resources(${target} quillet_translations PREFIX /i18n BASE ${CMAKE_CURRENT_BINARY_DIR}
                   FILES ${qm_files})
endfunction()
