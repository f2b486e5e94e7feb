-- The runs block's module: every function and event passes through unchanged.
local raw = ...
local Runs = {}
for name, fn in raw do
	Runs[name] = fn
end
return Runs
