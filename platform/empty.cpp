// Keeps a component library buildable before it has sources.
