-- Binary trees: allocate and walk trees of depth up to 14.
type Tree = { left: Tree?, right: Tree? }

local function make(depth: number): Tree
	if depth == 0 then
		return {}
	end
	depth -= 1
	return { left = make(depth), right = make(depth) }
end

local function check(tree: Tree): number
	local left, right = tree.left, tree.right
	if left and right then
		return 1 + check(left) + check(right)
	end
	return 1
end

return function(): number
	local max_depth = 14
	local total = check(make(max_depth + 1))
	local long_lived = make(max_depth)
	for depth = 4, max_depth, 2 do
		local iterations = 2 ^ (max_depth - depth + 4)
		for _ = 1, iterations do
			total += check(make(depth))
		end
	end
	return total + check(long_lived)
end
