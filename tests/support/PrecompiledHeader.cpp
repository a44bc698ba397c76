// The source the tests' precompiled header is made with; it holds no code of its own.
