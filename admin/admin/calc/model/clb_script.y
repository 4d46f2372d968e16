/* Grammar of calculation scripts. The formula and expression rules are appended from clb_formulas.yi. */
%require "3.8"
%define api.pure full
%define api.prefix {clbScript}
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
static int clbScriptlex(ClbValue* value, ClbParse* p) {
  return clbNextToken(p, &value->token);
}
// A syntax error keeps the token it was found at (0 at the end of the text) and its place.
#define clbScripterror(p, message) ((void)(message), clbNoteSyntaxError((p), yychar))
static void clbNoteSyntaxError(ClbParse* p, int token) {
  p->errorToken = token;
  p->errorLine = clbLexTokenLine(p->lex);
  p->errorPosition = clbLexTokenPosition(p->lex);
}
// A list ended by an error is one that is not closed only when that error was found at the
// end of its statement or of the text; any other token inside it is a wrong list.
static bool clbListNotClosed(const ClbParse* p) { return p->errorToken == ';' || p->errorToken <= 0; }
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

%expect 2
%start script

%%

script
  : %empty   { clbParseEnd(p, nullptr); YYACCEPT; }
  | topList  { clbParseEnd(p, nullptr); YYACCEPT; }
  | error
      { /* A first token that cannot start a statement ends an empty script. */
        if (p->tokensRead == 1)
          clbParseEnd(p, nullptr);
        else
          clbMsg(p, 5);
        YYACCEPT; }
  ;

/* Each top-level statement is checked as soon as it is complete; its nodes are then reused. */
topList
  : statement          { clbTopStatement(p, $1.node, yychar, &yylval.token); }
  | topList statement  { clbTopStatement(p, $2.node, yychar, &yylval.token); }
  ;

statementList
  : statement                { $$.node = clbPrepend(nullptr, $1.node); }
  | statementList statement  { $$.node = clbPrepend($1.node, $2.node); }
  ;

statement
  : varDeclaration
  | arrayDeclaration
  | aggStatement
  | calcStatement
  | cconvStatement
  | clearBlockStatement
  | clearDataStatement
  | dataCopyStatement
  | setStatement
  | fixStatement
  | loopStatement
  | groupBlock
  | scriptFormula
  | memberBlock
  | misplacedIf
  ;

misplacedIf
  : IF  { $$.node = clbHere(p, IF); clbMsgHere(p, 80); }
  ;

/* Declarations */

varDeclaration
  : VAR varList ';'  { $$.node = clbAddChildren(clbAtToken(p, VAR), clbReverseList($2.node)); }
  | VAR error        { $$.node = clbAtToken(p, VAR); clbMsg(p, 7); }
  ;

varList
  : varItem              { $$.node = clbPrepend(nullptr, $1.node); }
  | varList ',' varItem  { $$.node = clbPrepend($1.node, $3.node); }
  ;

varItem
  : name
  | name ASSIGN constant      { $$.node = clbAddChildren($1.node, clbAddChildren(clbHere(p, ASSIGN), $3.node)); }
  | name ASSIGN '-' constant  { $$.node = clbAddChildren($1.node, clbAddChildren(clbHere(p, ASSIGN), $4.node)); }
  ;

name
  : ID  { $$.node = clbHere(p, ID, clbWordText($1.token)); }
  ;

arrayDeclaration
  : ARRAY arrayList ';'  { $$.node = clbAddChildren(clbAtToken(p, ARRAY), clbReverseList($2.node)); }
  | ARRAY error          { $$.node = clbAtToken(p, ARRAY); clbMsg(p, 6); }
  ;

arrayList
  : arrayItem                { $$.node = clbPrepend(nullptr, $1.node); }
  | arrayList ',' arrayItem  { $$.node = clbPrepend($1.node, $3.node); }
  ;

arrayItem
  : name '[' dimensionName ']'  { $$.node = clbAddChildren($1.node, $3.node); }
  | name '[' dimensionName ']' ASSIGN '{' constantList '}'
      { ClbNode* values = clbAddChildren(clbHere(p, ASSIGN), clbReverseList($7.node));
        $$.node = clbAddChildren($1.node, clbConcat($3.node, values)); }
  | name error                                { $$.node = clbHere(p, IDERROR); clbMsg(p, 24); }
  | name '[' error                            { $$.node = clbHere(p, IDERROR); clbMsg(p, 26); }
  | name '[' dimensionName error              { $$.node = clbHere(p, IDERROR); clbMsg(p, 25); }
  | name '[' dimensionName ']' ASSIGN error   { $$.node = clbHere(p, IDERROR); clbMsg(p, 27); }
  ;

constantList
  : constant                       { $$.node = clbPrepend(nullptr, $1.node); }
  | '-' constant                   { $$.node = clbPrepend(nullptr, $2.node); }
  | constantList ',' constant      { $$.node = clbPrepend($1.node, $3.node); }
  | constantList ',' '-' constant  { $$.node = clbPrepend($1.node, $4.node); }
  ;

dimensionName
  : ID  { $$.node = clbHere(p, DIMNAME, clbWordText($1.token)); }
  ;

dimensionList
  : dimensionName                    { $$.node = clbPrepend(nullptr, $1.node); }
  | dimensionList ',' dimensionName  { $$.node = clbPrepend($1.node, $3.node); }
  ;

/* Commands */

aggStatement
  : AGG '(' dimensionList ')' ';'    { $$.node = clbAddChildren(clbHere(p, AGG), clbReverseList($3.node)); }
  | AGG '(' dimensionList ')' error  { $$.node = clbAddChildren(clbHere(p, AGG), clbReverseList($3.node)); clbMsg(p, 20); }
  | AGG '(' dimensionList error ';'
      { if (clbListNotClosed(p)) { $$.node = clbAddChildren(clbHere(p, AGG), clbReverseList($3.node)); clbMsg(p, 64); }
        else { $$.node = clbHere(p, AGG); clbReport(p->state, 9, p->errorLine, p->errorPosition); } }
  | AGG error                        { $$.node = clbHere(p, AGG); clbMsg(p, 9); }
  ;

calcStatement
  : CALC calcTarget ';'    { $$.node = clbAddChildren(clbHere(p, CALC), $2.node); }
  | CALC calcTarget error  { $$.node = clbAddChildren(clbHere(p, CALC), $2.node); clbMsg(p, 20); }
  | CALC error             { $$.node = clbHere(p, CALC); clbMsg(p, 13); }
  ;

calcTarget
  : ID  { $$.node = clbHere(p, ID, clbWordText($1.token)); }
  | calcAll
  | dimensionSet
  ;

calcAll
  : ALL exceptPart  { $$.node = clbAddChildren(clbHere(p, ALL), $2.node); }
  | ALL error       { $$.node = clbHere(p, ALL); clbMsg(p, 32); }
  ;

exceptPart
  : %empty            { $$.node = nullptr; }
  | EXCEPT exceptSet  { $$.node = clbAddChildren(clbHere(p, EXCEPT), $2.node); }
  | EXCEPT error      { $$.node = clbHere(p, EXCEPT); clbMsg(p, 33); }
  ;

exceptSet
  : dimensionSet
  | memberSet
  ;

dimensionSet
  : DIM '(' dimensionList ')'  { $$.node = clbAddChildren(clbHere(p, DIM), clbReverseList($3.node)); }
  | DIM '(' dimensionList error
      { if (clbListNotClosed(p)) { $$.node = clbAddChildren(clbHere(p, DIM), clbReverseList($3.node)); clbMsg(p, 64); }
        else { $$.node = clbHere(p, DIM); clbMsg(p, 34); } }
  | DIM error                  { $$.node = clbHere(p, DIM); clbMsg(p, 34); }
  ;

memberSet
  : MBR '(' memberList ')'    { $$.node = clbAddChildren(clbHere(p, MBR), clbReverseList($3.node)); }
  | MBR '(' functionCall ')'  { $$.node = clbAddChildren(clbHere(p, MBR), $3.node); }
  | MBR '(' memberList error
      { if (clbListNotClosed(p)) { $$.node = clbAddChildren(clbHere(p, MBR), clbReverseList($3.node)); clbMsg(p, 64); }
        else { $$.node = clbHere(p, MBR); clbMsg(p, 35); } }
  | MBR error                 { $$.node = clbHere(p, MBR); clbMsg(p, 35); }
  ;

memberList
  : rangeEnd                 { $$.node = clbPrepend(nullptr, $1.node); }
  | memberList ',' rangeEnd  { $$.node = clbPrepend($1.node, $3.node); }
  ;

cconvStatement
  : CCONV rateMembers ';'    { $$.node = clbAddChildren(clbHere(p, CCONV), $2.node); }
  | CCONV TOLOCALRATE rateMember ';'
      { $$.node = clbAddChildren(clbHere(p, CCONV), clbAddChildren(clbHere(p, TOLOCALRATE), $3.node)); }
  | CCONV rateMembers error  { $$.node = clbAddChildren(clbHere(p, CCONV), $2.node); clbMsg(p, 20); }
  | CCONV TOLOCALRATE rateMember error
      { $$.node = clbAddChildren(clbHere(p, CCONV), clbAddChildren(clbHere(p, TOLOCALRATE), $3.node)); clbMsg(p, 20); }
  | CCONV TOLOCALRATE error  { $$.node = clbHere(p, CCONV); clbMsg(p, 10); }
  | CCONV error              { $$.node = clbHere(p, CCONV); clbMsg(p, 10); }
  ;

rateMembers
  : rateMember
  | rateMembers CROSSDIM rateMember  { $$.node = clbAddChildren(clbHere(p, CROSSDIM), clbConcat($1.node, $3.node)); }
  | rateMembers CROSSDIM error       { $$.node = clbAddChildren(clbHere(p, CROSSDIM), $1.node); clbMsg(p, 37); }
  ;

rateMember
  : ID  { $$.node = clbHere(p, CURMBRNAME, clbWordText($1.token)); }
  ;

clearBlockStatement
  : CLEARBLOCK blockKind ';'    { $$.node = clbAddChildren(clbHere(p, CLEARBLOCK), $2.node); }
  | CLEARBLOCK blockKind error  { $$.node = clbAddChildren(clbHere(p, CLEARBLOCK), $2.node); clbMsg(p, 20); }
  | CLEARBLOCK error            { $$.node = clbHere(p, CLEARBLOCK); clbMsg(p, 72); }
  ;

blockKind
  : DYNAMIC   { $$.node = clbHere(p, DYNAMIC); }
  | UPPER     { $$.node = clbHere(p, UPPER); }
  | NONINPUT  { $$.node = clbHere(p, NONINPUT); }
  | ALL       { $$.node = clbHere(p, ALL); }
  ;

clearDataStatement
  : CLEARDATA memberCombination ';'    { $$.node = clbAddChildren(clbHere(p, CLEARDATA), $2.node); }
  | CLEARDATA memberCombination error  { $$.node = clbAddChildren(clbHere(p, CLEARDATA), $2.node); clbMsg(p, 20); }
  | CLEARDATA error                    { $$.node = clbHere(p, CLEARDATA); clbMsg(p, 11); }
  ;

dataCopyStatement
  : DATACOPY memberCombination TO memberCombination ';'
      { $$.node = clbAddChildren(clbHere(p, DATACOPY), clbConcat($2.node, $4.node)); }
  | DATACOPY memberCombination TO memberCombination error
      { $$.node = clbAddChildren(clbHere(p, DATACOPY), clbConcat($2.node, $4.node)); clbMsg(p, 20); }
  | DATACOPY error  { $$.node = clbHere(p, DATACOPY); clbMsg(p, 12); }
  ;

memberCombination
  : memberName   { $$.node = clbAddChildren(clbHere(p, XMBRONLY), $1.node); }
  | crossMember  { $$.node = clbAddChildren(clbHere(p, XMBRONLY), $1.node); }
  ;

setStatement
  : SET name name ';'     { $$.node = clbAddChildren(clbHere(p, SET), clbConcat($2.node, $3.node)); }
  | SET name INTEGER ';'  { $$.node = clbAddChildren(clbHere(p, SET), clbConcat($2.node, clbHere(p, INTEGER, clbWordText($3.token)))); }
  | SET name ALL ';'      { $$.node = clbAddChildren(clbHere(p, SET), clbConcat($2.node, clbHere(p, ALL))); }
  | SET name name error   { $$.node = clbAddChildren(clbHere(p, SET), clbConcat($2.node, $3.node)); clbMsg(p, 20); }
  | SET error             { $$.node = clbHere(p, SET); clbMsg(p, 14); }
  ;

fixStatement
  : fixKeyword '(' fixList ')' fixBody
      { ClbNode* non = clbNewNode(p->tree, NON, nullptr, 0, $1.node->line, $1.node->position);
        clbAddChildren(non, clbReverseList($3.node));
        $$.node = clbAddChildren($1.node, clbConcat(non, $5.node)); }
  | fixKeyword '(' fixList error
      { ClbNode* non = clbNewNode(p->tree, NON, nullptr, 0, $1.node->line, $1.node->position);
        $$.node = clbAddChildren($1.node, clbAddChildren(non, clbReverseList($3.node)));
        clbMsg(p, 87); }
  | fixKeyword error  { $$ = $1; clbMsgAt(p, 15, $1.node); }
  ;

fixKeyword
  : FIX  { $$.node = clbHere(p, FIX); }
  ;

fixList
  : %empty                     { $$.node = nullptr; }
  | fixExpression              { $$.node = clbPrepend(nullptr, $1.node); }
  | fixList ',' fixExpression  { $$.node = clbPrepend($1.node, $3.node); }
  ;

/* AND binds closer than OR, both to the left, by precedence: an item is an expression in one
   reduction. */
fixExpression
  : rangeEnd
  | range
  | functionCall
  | '(' fixExpression ')'  { $$.node = clbAddChildren(clbHere(p, PAREN), $2.node); }
  | fixExpression OR fixExpression   { $$.node = clbAddChildren(clbHere(p, OR), clbConcat($1.node, $3.node)); }
  | fixExpression AND fixExpression  { $$.node = clbAddChildren(clbHere(p, AND), clbConcat($1.node, $3.node)); }
  ;

fixBody
  : ENDFIX                 { $$.node = nullptr; }
  | statementList ENDFIX   { $$.node = clbReverseList($1.node); }
  | statementList error    { $$.node = clbReverseList($1.node); clbMsg(p, 16); }
  ;

loopStatement
  : loopKeyword loopParameters loopBody
      { ClbNode* block = clbAddChildren(clbHere(p, LOOPBLOCK), $3.node);
        $$.node = clbAddChildren($1.node, clbConcat($2.node, block)); }
  | loopKeyword error  { $$ = $1; clbMsgAt(p, 17, $1.node); }
  ;

loopKeyword
  : LOOP  { $$.node = clbHere(p, LOOP); }
  ;

loopParameters
  : '(' argumentList ')'  { $$.node = clbAddChildren(clbHere(p, LOOPPARMS), clbReverseList($2.node)); }
  ;

loopBody
  : ENDLOOP                { $$.node = nullptr; }
  | statementList ENDLOOP  { $$.node = clbReverseList($1.node); }
  | statementList error    { $$.node = clbReverseList($1.node); clbMsg(p, 18); }
  ;

/* Member blocks and script formulas */

memberBlock
  : memberCombination '(' formulaList ')'
      { ClbNode* non = clbAddChildren(clbHere(p, NON), clbReverseList($3.node));
        $$.node = clbAddChildren(clbHere(p, CALCMBR), clbConcat($1.node, non)); }
  | memberCombination '(' ')'    { $$.node = clbAddChildren(clbHere(p, CALCMBR), $1.node); }
  | memberCombination '(' error  { $$.node = clbAddChildren(clbHere(p, CALCMBR), $1.node); clbMsgHere(p, 66); }
  ;

groupBlock
  : '(' groupList ')'    { $$.node = clbAddChildren(clbAtToken(p, GROUP), clbReverseList($2.node)); }
  | '(' groupList error  { $$.node = clbAddChildren(clbAtToken(p, GROUP), clbReverseList($2.node)); clbMsg(p, 64); }
  ;

groupList
  : groupItem            { $$.node = clbPrepend(nullptr, $1.node); }
  | groupList groupItem  { $$.node = clbPrepend($1.node, $2.node); }
  ;

groupItem
  : scriptFormula
  | memberBlock
  ;

scriptFormula
  : assignment ';'
  | range ';'
  | calcExpression ';'
  | ';'                   { $$.node = clbHere(p, EXPERROR); }
  | assignment error      { $$ = $1; clbMsg(p, 20); }
  | range error           { $$ = $1; clbMsg(p, 20); }
  | calcExpression error  { $$ = $1; clbMsg(p, 20); }
  ;

calcExpression
  : calcTerm  { $$.node = clbAddChildren(clbHere(p, EXP), $1.node); }
  ;

calcTerm
  : memberReference
  | functionCall
  | '(' calcExpression ')'  { $$.node = clbAddChildren(clbHere(p, PAREN), $2.node); }
  ;

constant
  : MISSING  { $$.node = clbHere(p, MISSING); }
  | FLOAT    { $$.node = clbHere(p, FLOAT, clbWordText($1.token)); }
  | INTEGER  { $$.node = clbHere(p, INTEGER, clbWordText($1.token)); }
  ;
