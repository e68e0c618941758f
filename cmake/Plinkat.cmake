# Helpers shared by the folders' CMakeLists.

# Texts inside the program are Shift-JIS (code page 932). Sources stay UTF-8;
# the compiler turns every string literal of the target into Shift-JIS bytes.
# Keep non-ASCII literals out of headers that targets without this flag include.
function(plinkat_shift_jis_texts target)
  target_compile_options(${target} PRIVATE -finput-charset=UTF-8 -fexec-charset=CP932)
endfunction()

# Turns an edition name such as 2003-02-09a into a C identifier part: 2003_02_09a.
function(plinkat_edition_symbol edition out)
  string(REPLACE "-" "_" sym "${edition}")
  set(${out} "${sym}" PARENT_SCOPE)
endfunction()
