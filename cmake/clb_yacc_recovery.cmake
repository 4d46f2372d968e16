# cmake -DIN=<generated parser> -DOUT=<file> -P clb_yacc_recovery.cmake
# Gives the generated parser the classic yacc recovery step: while no token has been taken after
# `error`, a refused token is dropped and the next one is tried in the same state, instead of
# recovering again (which would complete another error form and add its message once more).
file(READ ${IN} text)
set(stock "  /* Else will try to reuse lookahead token after shifting the error\n     token.  */\n  goto yyerrlab1;")
string(FIND "${text}" "${stock}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "${IN}: the recovery step of this bison version is not the expected one")
endif()
string(REPLACE "${stock}" "  if (yyerrstatus == 3)\n    goto yybackup;\n  goto yyerrlab1;" text "${text}")
file(WRITE ${OUT} "${text}")
