-- A TCP echo on 127.0.0.1 through LuaSocket, every module taken from package.preload.
package.path, package.cpath = '', ''
assert(type(package.preload.socket) == 'function')
local socket = require 'socket'

local server = assert(socket.bind('127.0.0.1', 0))
local _, port = server:getsockname()
server:settimeout(2)
local client = assert(socket.connect('127.0.0.1', port))
client:settimeout(2)
local peer = assert(server:accept())
peer:settimeout(2)
assert(client:send('hello\n'))
local line = assert(peer:receive('*l'))
assert(peer:send(line .. ' again\n'))
assert(client:receive('*l') == 'hello again')
client:close()
local got, err = peer:receive('*l')
assert(got == nil and err == 'closed', 'the peer sees the close: ' .. tostring(err))
local sent, send_err = client:send('late\n')
assert(sent == nil and send_err == 'closed', 'a closed client refuses to send: ' .. tostring(send_err))
peer:close()
server:close()
