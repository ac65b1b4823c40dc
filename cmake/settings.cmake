# The settings catalogue split per module at build time: a module's global block
# includes module_settings/<xx>.def with its own rows only, and the split rewrites
# only the headers whose rows changed, so a changed row rebuilds only the code
# that reads that module's block (and the default system, which reads them all).
set(CORVANE_SETTINGS_DEF ${PROJECT_SOURCE_DIR}/modules/vd/settings/settings.def)
set(CORVANE_GENERATED_DIR ${PROJECT_BINARY_DIR}/generated)
set(split_command ${CMAKE_COMMAND} -DINPUT=${CORVANE_SETTINGS_DEF} -DOUTPUT_DIR=${CORVANE_GENERATED_DIR}
    -P ${PROJECT_SOURCE_DIR}/cmake/split_settings.cmake)
# Split once now, so that the headers exist before anything compiles.
execute_process(COMMAND ${split_command} COMMAND_ERROR_IS_FATAL ANY)

set(settings_headers ${CORVANE_GENERATED_DIR}/module_settings/types.def)
foreach(id as bm cs dr en fr gx hl ix js kd ls mc ms nm ol op po qa rs sd so tr um vd wo xp zb zd zf zs zt zu zv zx)
  list(APPEND settings_headers ${CORVANE_GENERATED_DIR}/module_settings/${id}.def)
endforeach()
add_custom_command(OUTPUT ${settings_headers}
  COMMAND ${split_command}
  DEPENDS ${CORVANE_SETTINGS_DEF} ${PROJECT_SOURCE_DIR}/cmake/split_settings.cmake
  COMMENT "Splitting the settings catalogue per module")
add_custom_target(corvane_settings ALL DEPENDS ${settings_headers})
target_include_directories(corvane_deps INTERFACE ${CORVANE_GENERATED_DIR})
