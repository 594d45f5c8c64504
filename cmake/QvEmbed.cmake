# qv_embed(TARGET SYMBOL FILE): compiles FILE into TARGET as
#   extern const unsigned char SYMBOL[]; extern const unsigned long SYMBOL_size;
# (declare them through data/qv_embedded.h). The array is generated at build time.
function(qv_embed target symbol file)
  get_filename_component(abs ${file} ABSOLUTE BASE_DIR ${CMAKE_SOURCE_DIR}/data)
  set(dir ${CMAKE_BINARY_DIR}/embedded)
  set(out ${dir}/${symbol}.cpp)
  # Only Ninja creates an output's folder by itself; the other generators need it made.
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    COMMAND qv_embedgen ${abs} ${symbol} ${out}
    DEPENDS qv_embedgen ${abs}
    COMMENT "Embedding ${file}"
    VERBATIM)
  target_sources(${target} PRIVATE ${out})
endfunction()
