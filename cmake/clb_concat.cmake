# cmake -DOUT=<file> -DIN=<file;file...> -P clb_concat.cmake : joins grammar pieces into one file.
file(WRITE ${OUT} "")
foreach(f ${IN})
  file(READ ${f} text)
  file(APPEND ${OUT} "${text}")
endforeach()
