-- A number passed where a text is meant is read as its Luau text (the shortest that reads back),
-- by every library function that takes a text.
local numbers = {123456789012345, 2 ^ 53, 0.1, 1 / 3, -1e300, 1e-7, 3, -0, 1 / 0, 2 ^ 63}
local function show(...)
    local out = table.pack(...)
    for i = 1, out.n do out[i] = tostring(out[i]) end
    return table.concat(out, " ")
end
for _, n in numbers do
    print(tostring(n), "|", string.upper(n), string.lower(n), string.reverse(n), string.len(n))
    print(" find", show(string.find(n, "e")), show(string.find(n, "5", 1, true)), show(string.find(n, "%d+")))
    print(" match", show(string.match(n, "^(%-?%d+)(.*)$")), show(string.gsub(n, "%d", "#")))
    local parts = {}
    for piece in string.gmatch(n, "%d") do parts[#parts + 1] = piece end
    print(" gmatch", table.concat(parts))
    print(" sub", string.sub(n, 2, 6), string.sub(n, -3), show(string.byte(n, 1, -1)))
    print(" rep", string.rep(n, 2), table.concat(string.split(n, "."), ","))
    print(" utf8", show(utf8.len(n)), show(utf8.codepoint(n, 1, -1)))
    print(" buffer", buffer.tostring(buffer.fromstring(n)), buffer.len(buffer.fromstring(n)))
    print(" pack", #string.pack("z", n), string.unpack("z", string.pack("z", n)), string.unpack("s1", string.pack("s1", n)))
end
-- Methods of a number text given as the subject and also as the pattern or the separator.
print(string.find("x123456789012345y", 123456789012345), string.find("9007199254740992", 2 ^ 53, 1, true))
print(string.gsub("a0.1b", 0.1, "!"), table.concat(string.split("1e+300", 1e300 // 1e300), "|"))
local b = buffer.create(20)
buffer.writestring(b, 0, 2 ^ 53)
print(buffer.readstring(b, 0, 16))
print(string.format(2 ^ 53), string.format(0.1), tonumber(2 ^ 53, 10), tonumber(255, 16))
print(table.concat({"a", "b", "c"}, 2 ^ 53), table.concat({1, 2}, 0.1), os.date(123456789012345))
