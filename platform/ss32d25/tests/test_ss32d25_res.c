/* Gives this source one external function, whose body is empty. */
void test_ss32d25_res_anchor(void) {}
