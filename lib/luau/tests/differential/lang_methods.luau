local Account = {}
Account.__index = Account
function Account.new(b) return setmetatable({balance = b}, Account) end
function Account:deposit(v) self.balance += v return self end
function Account:get() return self.balance end
local acc = Account.new(10)
print(acc:deposit(5):deposit(1):get())
print(pcall(function() return acc:missing() end))
print(pcall(function() local s = nil return s:upper() end))
print(("x"):rep(2))
