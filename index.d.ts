/** One entry of a catalogue. Made only by parseJson and parseJsonFile. */
export declare class Message {
  private constructor();
  /** The key exactly as written between its quotes (escapes not decoded). */
  key: string;
  /** The value with its escapes decoded. */
  value: string;
  /** 1-based line of the value's opening quote (only the line feed ends a line). */
  line: number;
  /** 1-based byte column of the value's opening quote within its line. */
  col: number;
}

/** The `code` of an error thrown by this module: the name of a Node-API status. */
export type StatusName =
  | 'InvalidArg'
  | 'ObjectExpected'
  | 'StringExpected'
  | 'NameExpected'
  | 'FunctionExpected'
  | 'NumberExpected'
  | 'BooleanExpected'
  | 'ArrayExpected'
  | 'GenericFailure'
  | 'PendingException'
  | 'Cancelled'
  | 'EscapeCalledTwice'
  | 'HandleScopeMismatch'
  | 'CallbackScopeMismatch'
  | 'QueueFull'
  | 'Closing'
  | 'BigintExpected'
  | 'DateExpected'
  | 'ArrayBufferExpected'
  | 'DetachableArraybufferExpected'
  | 'WouldDeadlock'
  | 'NoExternalBuffersAllowed'
  | 'Unknown';

/**
 * What the module throws: a plain Error with a status name as `code` (file errors have
 * "GenericFailure", arguments that are not strings "StringExpected"). An exception raised by
 * JavaScript code that the module ran (a throwing toJSON, say) is rethrown as it is instead.
 */
export interface MsgscanError extends Error {
  code: StatusName;
  cause?: unknown;
}

/** Every entry of a catalogue text, in text order; the scan stops quietly at the first entry it cannot read. */
export declare function parseJson(text: string): Message[];

/** The same for a file, read whole and checked to be UTF-8. */
export declare function parseJsonFile(path: string): Message[];
