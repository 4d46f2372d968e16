/* Defines one empty function that takes no arguments and returns nothing. */
void test_console_res_anchor(void) {}
