-- The currency block's module: `get`, `add` and `spend` work on the wallet, or on a named
-- resource when an id follows.
local raw = ...
local Currency = {}
for name, fn in raw do
	Currency[name] = fn
end

function Currency.get(player, id)
	if id == nil then
		return raw.balance(player)
	end
	return raw.named(player, id)
end

function Currency.add(player, n, id)
	if id == nil then
		return raw.add(player, n)
	end
	return raw.addNamed(player, n, id)
end

function Currency.spend(player, n, id)
	if id == nil then
		return raw.spend(player, n)
	end
	return raw.spendNamed(player, n, id)
end

return Currency
