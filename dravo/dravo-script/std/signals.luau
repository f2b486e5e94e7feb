-- Named and free-standing signals between a game's own scripts on one side.
local Signals = {}

local Signal = {}
Signal.__index = Signal
-- Every script of the side shares these methods: nobody may change them for the others.
Signal.__metatable = "locked"

local function checkHandler(fn)
	if type(fn) ~= "function" then
		error("signal: the handler must be a function", 3)
	end
end

local function connect(signal, fn, once)
	local entry = { fn = fn, once = once, dead = false }
	table.insert(signal.handlers, entry)
	return function()
		if entry.dead then
			return
		end
		entry.dead = true
		local at = table.find(signal.handlers, entry)
		if at then
			table.remove(signal.handlers, at)
		end
	end
end

function Signal:on(fn)
	checkHandler(fn)
	return connect(self, fn, false)
end

function Signal:once(fn)
	checkHandler(fn)
	return connect(self, fn, true)
end

function Signal:emit(...)
	local snapshot = table.clone(self.handlers)
	local firstError = nil
	for _, entry in snapshot do
		if not entry.dead then
			if entry.once then
				entry.dead = true
				local at = table.find(self.handlers, entry)
				if at then
					table.remove(self.handlers, at)
				end
			end
			local ok, err = pcall(entry.fn, ...)
			if not ok and firstError == nil then
				firstError = { err }
			end
		end
	end
	if firstError then
		error(firstError[1], 0)
	end
end

function Signals.new()
	return setmetatable({ handlers = {} }, Signal)
end

local named = {}

local function checkName(name)
	if type(name) ~= "string" then
		error("signals: the name must be a string", 3)
	end
end

function Signals.on(name, fn)
	checkName(name)
	checkHandler(fn)
	local signal = named[name]
	if signal == nil then
		signal = Signals.new()
		named[name] = signal
	end
	return connect(signal, fn, false)
end

function Signals.once(name, fn)
	checkName(name)
	checkHandler(fn)
	local signal = named[name]
	if signal == nil then
		signal = Signals.new()
		named[name] = signal
	end
	return connect(signal, fn, true)
end

function Signals.emit(name, ...)
	checkName(name)
	local signal = named[name]
	if signal == nil then
		return
	end
	signal:emit(...)
end

return Signals
