# qv_embed(TARGET SYMBOL FILE): compiles FILE into TARGET as
#   extern const unsigned char SYMBOL[]; extern const unsigned long SYMBOL_size;
# (declare them through data/qv_embedded.h). The array is generated at build time.
function(qv_embed target symbol file)
  get_filename_component(abs ${file} ABSOLUTE BASE_DIR ${CMAKE_SOURCE_DIR}/data)
  set(out ${CMAKE_BINARY_DIR}/embedded/${symbol}.cpp)
  add_custom_command(
    OUTPUT ${out}
    COMMAND qv_embedgen ${abs} ${symbol} ${out}
    DEPENDS qv_embedgen ${abs}
    COMMENT "Embedding ${file}"
    VERBATIM)
  target_sources(${target} PRIVATE ${out})
endfunction()
