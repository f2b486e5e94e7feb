-- Chunks from loadstring run in the caller's globals.
x = 5
local f = loadstring("return x")
print(f())
print(getfenv(f) == getfenv())
print(getfenv(0) == getfenv(1))
local g = loadstring("y = 7")
g()
print(y)
