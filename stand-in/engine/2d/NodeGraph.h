#pragma once
// What the scene graph's own code shares beyond the node's interface: the graph's change count
// and the marks of nodes being removed from their parents.

namespace cocos2d {

class Node;

// Changes whenever a parent, a child list or an order among children changes anywhere, and when
// a node goes away: what a cache of the scene graph's order compares.
unsigned long node_graph_generation();
void node_graph_changed();

// Marks the node as being removed from its parent while the removal's events run; answers false
// when it already is (a handler of that removal asked again, which then does nothing).
bool node_begin_removal(const Node* node);
void node_end_removal(const Node* node);

// Gives up a reference that a node being destroyed held on another node (a node grid's target)
// after the destructors running end, not from inside them: a chain of such holds of any length
// goes without recursion.
void release_after_destructors(Node* node);

// Removes the scene-graph listeners of a node being destroyed from every event dispatcher that
// holds any (a node may have been given another dispatcher since its listeners were added).
void remove_listeners_of_destroyed_node(Node* node);

}  // namespace cocos2d
