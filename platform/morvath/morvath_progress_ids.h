/* String ids of the console's progress services in morvath.dll; only #define lines. */
