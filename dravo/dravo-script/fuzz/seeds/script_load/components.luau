World.component("Loot", { value = 0, hasKey = false }, { replicated = true })
World.component("Ghost", { to = Vector3.new(0, 1, 0), seconds = 4 })
local e = World.spawn({ Loot = { value = 2 } })
World.set(e, "Loot", "value", 3)
for _, g in World.query("Ghost") do
    World.set(g, "Ghost", "seconds", 1)
end
print(World.get(e, "Loot", "value"))
