print(task ~= nil)
if task then
  print(pcall(task.spawn))
  print(pcall(task.delay))
end
