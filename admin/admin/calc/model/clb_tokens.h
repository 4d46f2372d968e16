// Token and parse-tree node codes of the calc language, shared by the scanner and the tree.
#pragma once

namespace ClbTok {
enum Code : unsigned {
  ID = 257, FUNCTION, FLOAT, MISSING, INTEGER, MULOP, EQOP, RELOP, ARRAY, VAR,
  AND, OR, NOT, SET, AGG, ASSIGN, CALC, CCONV, CLEARBLOCK, CLEARDATA,
  DATACOPY, ALL, NONINPUT, UPPER, DYNAMIC, EXCEPT, DIM, MBR, CROSSDIM, TO,
  LOOP, ENDLOOP, FIX, ENDFIX, IF, ELSE, ELSEIF, ENDIF, GT, LT,
  GE, LE, EQ, NE, MUL, DIV, PERCENT, MINUS, PLUS, UMINUS,
  NON, PAREN, PARENPARM, EMPTYPARM, DIMNAME, MBRNAME, CURMBRNAME, EXPERROR, IDERROR, CALCMBR,
  LEVELRANGE, GENRANGE, EXP, VARORXMBR, XMBRONLY, MBRONLY, GEN, GROUP, LOOPPARMS, LOOPBLOCK,
  TOLOCALRATE
};
const unsigned First = ID;
const unsigned Last = TOLOCALRATE;
}  // namespace ClbTok

// Name of a token or node code ("ID", "TOLOCALRATE"); "?" outside 257..327.
const char* clbCodeName(unsigned code);
