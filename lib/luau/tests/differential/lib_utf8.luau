print(utf8.charpattern)
print(utf8.char(72, 228, 8364, 128512))
print(utf8.len("häll€"))
print(pcall(function() for p, c in utf8.codes("a\x80") do print(p, c) end end))
for p, c in utf8.codes("aé€") do print(p, c) end
print(utf8.codepoint("häl", 1, -1))
print(utf8.offset("aé€", 3))
print(utf8.len("\xff"))
