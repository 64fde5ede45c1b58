# handset_embed_resources(target manifest): embeds a program's resource manifest into its executable.
# rescomp (tools/rescomp) turns the manifest into a C++ source with the bytes and a registration with
# the kernel's resource table; it runs again when the manifest or any file it names changes (depfile).
function(handset_embed_resources target manifest)
    get_filename_component(manifest_path ${manifest} ABSOLUTE)
    set(generated ${CMAKE_CURRENT_BINARY_DIR}/${target}_resources.cpp)
    set(depfile ${CMAKE_CURRENT_BINARY_DIR}/${target}_resources.d)
    add_custom_command(
        OUTPUT ${generated}
        COMMAND rescomp ${manifest_path} ${generated} --depfile ${depfile}
        DEPENDS rescomp ${manifest_path}
        DEPFILE ${depfile}
        COMMENT "Embedding the resources of ${target}"
        VERBATIM)
    target_sources(${target} PRIVATE ${generated})
    set_source_files_properties(${generated} TARGET_DIRECTORY ${target} PROPERTIES
        INCLUDE_DIRECTORIES ${PROJECT_SOURCE_DIR}/platform/client)
endfunction()
