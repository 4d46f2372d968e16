/* String ids of the console's editor services in morvath.dll; only #define lines. */
