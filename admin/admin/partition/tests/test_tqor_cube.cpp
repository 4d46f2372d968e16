// The database object against the embedded server.
