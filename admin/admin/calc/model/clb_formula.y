/* Grammar of member formulas. The formula and expression rules are appended from clb_formulas.yi. */
%require "3.8"
%define api.pure full
%define api.prefix {clbFormula}
%define api.token.prefix {TK_}
%define api.value.type {ClbValue}
%parse-param {ClbParse* p}
%lex-param {ClbParse* p}

%code requires {
#include "clb_parse_support.h"
// What a rule built, or a token's word.
union ClbValue {
  ClbNode* node;
  ClbTokenWord token;
};
}

%code {
using namespace ClbTok;
#define YYINITDEPTH (static_cast<YYPTRDIFF_T>(CLB_PARSER_STACK) + 1)
#define YYMAXDEPTH (static_cast<YYPTRDIFF_T>(CLB_PARSER_STACK) + 1)
static int clbFormulalex(ClbValue* value, ClbParse* p) {
  return clbNextToken(p, &value->token);
}
static void clbFormulaerror(ClbParse*, const char*) {}
}

%token ID 257 FUNCTION 258 FLOAT 259 MISSING 260 INTEGER 261 MULOP 262 EQOP 263 RELOP 264
%token ARRAY 265 VAR 266 AND 267 OR 268 NOT 269 SET 270 AGG 271 ASSIGN 272 CALC 273 CCONV 274
%token CLEARBLOCK 275 CLEARDATA 276 DATACOPY 277 ALL 278 NONINPUT 279 UPPER 280 DYNAMIC 281
%token EXCEPT 282 DIM 283 MBR 284 CROSSDIM 285 TO 286 LOOP 287 ENDLOOP 288 FIX 289 ENDFIX 290
%token IF 291 ELSE 292 ELSEIF 293 ENDIF 294 GEN 323 TOLOCALRATE 327

/* Binding of the left-associative operators inside an operand chain (weakest first). */
%left OR
%left AND
%left '+' '-'
%left MULOP

%expect 1
%start formula

%%

formula
  : formulaBody  { clbParseEnd(p, $1.node); YYACCEPT; }
  | error        { clbMsg(p, 5); YYACCEPT; }
  ;

formulaBody
  : formulaList                    { $$.node = clbReverseList($1.node); }
  | implicitAssignment ';'         { $$ = $1; clbPeekEnd(p, yychar != TK_CLBFORMULAEMPTY); }
  | implicitAssignment error       { $$ = $1; clbMsg(p, 20); clbPeekEnd(p, yychar != TK_CLBFORMULAEMPTY); }
  ;

implicitAssignment
  : ASSIGN expression
      { ClbNode* target = clbAddChildren(clbHere(p, VARORXMBR), clbHere(p, MBRNAME, p->state->memberName));
        $$.node = clbAddChildren(clbHere(p, ASSIGN), clbConcat(target, $2.node)); }
  | ASSIGN error
      { ClbNode* target = clbAddChildren(clbHere(p, VARORXMBR), clbHere(p, MBRNAME, p->state->memberName));
        $$.node = clbAddChildren(clbHere(p, ASSIGN), target); clbMsg(p, 36); }
  ;
