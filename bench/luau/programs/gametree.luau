-- Game-tree search: full negamax of tic-tac-toe from the empty board.
local lines = {
	{ 1, 2, 3 }, { 4, 5, 6 }, { 7, 8, 9 },
	{ 1, 4, 7 }, { 2, 5, 8 }, { 3, 6, 9 },
	{ 1, 5, 9 }, { 3, 5, 7 },
}

local function winner(board: { number }): number
	for _, line in lines do
		local a = board[line[1]]
		if a ~= 0 and a == board[line[2]] and a == board[line[3]] then
			return a
		end
	end
	return 0
end

local nodes = 0
local function negamax(board: { number }, player: number, depth: number): number
	nodes += 1
	local won = winner(board)
	if won ~= 0 then
		return if won == player then 1 else -1
	end
	if depth == 9 then
		return 0
	end
	local best = -2
	for square = 1, 9 do
		if board[square] == 0 then
			board[square] = player
			local score = -negamax(board, -player, depth + 1)
			board[square] = 0
			if score > best then
				best = score
			end
		end
	end
	return best
end

return function(): number
	nodes = 0
	local board = table.create(9, 0)
	local score = negamax(board, 1, 0)
	return nodes * 10 + score
end
