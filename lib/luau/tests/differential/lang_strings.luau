print("tab\tnew\\n", 'q\'', "\65\066\x43", "\u{48}\u{20AC}")
print([[long
string]], [==[with ]] inside]==])
print("a\z
       b")
print(#"\0\0", ("x"):rep(3), ("abc"):upper(), ("ABC"):lower())
print(("hello"):sub(2, -2), ("hello"):sub(-3), ("hello"):byte(1, 2))
print(string.char(104, 105), ("abc"):reverse(), ("x"):len())
print(table.concat(string.split("a,b,,c", ","), "|"))
print(("  trim  "):match("^%s*(.-)%s*$"))
