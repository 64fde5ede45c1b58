# handset_embed_resources(target manifest): embeds a program's resource manifest into its executable.
# FIXME: placeholder until the resource compiler exists.
function(handset_embed_resources target manifest)
endfunction()
