/* String ids of the console's folder services in morvath.dll; only #define lines. */
